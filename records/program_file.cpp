#include "records/program_file.h"

#include <utility>

#include "records/file_io.h"
#include "records/line_layout.h"
#include "records/record_file.h"

namespace records {
namespace {

using F = LineForm;

// ---- where each field goes ------------------------------------------------------------------

constexpr LinePlace kHeaderPlaces[] = {
    Place<&ProgramHeader::description>(0, 2, F::kText),
    Place<&ProgramHeader::printerCodes>(0, 43, F::kCode),  // code k at 38 + 5 k
    Place<&ProgramHeader::companyName>(0, 98, F::kOwnText),
};

using D = DataFileDefinition;
using S = FieldSlot;
constexpr LinePlace kFilePlaces[] = {
    Place<&D::name>(0, 5, F::kText),
    Place<&D::fields, &S::name>(0, 25, F::kText).Elements(0, 15),
    Place<&D::fileNumber>(0, 250, F::kNumber4),
    Place<&D::fields, &S::name>(1, 5, F::kText).Elements(15, 15),
    Place<&D::fields, &S::name>(2, 5, F::kText).Elements(30, 15),
    Place<&D::fields, &S::name>(3, 5, F::kText).Elements(45, 15),
    Place<&D::fields, &S::name>(4, 5, F::kText).Elements(60, 15),
    Place<&D::fields, &S::name>(5, 5, F::kText).Elements(75, 15),
    Place<&D::fields, &S::name>(6, 5, F::kText).Elements(90, 10),
    Place<&D::fields, &S::kind>(6, 155, F::kChar),
    Place<&D::fields, &S::size>(7, 5, F::kC33),
    Place<&D::fields, &S::decimals>(7, 105, F::kC33),
};

// Position 5 of the first line of a screen, report or chart block is its file index.
using Q = ScreenDefinition;
// Pairs interleave with a step of 2: columns take 29, 31, 33 and rows 30, 32, 34. The data file
// name has no place here, nor in the report and chart tables; TakeBlock fills it from the file
// index.
constexpr LinePlace kScreenPlaces[] = {
    Place<&Q::name>(0, 6, F::kText),
    Place<&Q::enteredBy>(0, 26, F::kC33),
    Place<&Q::helpField>(0, 27, F::kC33),
    Place<&Q::screenType>(0, 28, F::kFlag),
    Place<&Q::columns>(0, 29, F::kC33).Every(2),  // column and row of field i at 27 + 2 i
    Place<&Q::rows>(0, 30, F::kC33).Every(2),
    Place<&Q::operand1>(1, 5, F::kC33).Every(2),
    Place<&Q::operation>(1, 6, F::kC33).Every(2),
    Place<&Q::operand2>(2, 5, F::kC33).Every(2),
    Place<&Q::calculationOrder>(2, 6, F::kC33).Every(2),
};

using P = ReportDefinition;
constexpr LinePlace kReportPlaces[] = {
    Place<&P::name>(0, 6, F::kText),         Place<&P::selectionFields>(0, 26, F::kC33),
    Place<&P::sortFields>(0, 29, F::kC33),   Place<&P::listingType>(0, 31, F::kFlag),
    Place<&P::linesPerPage>(0, 32, F::kC33), Place<&P::columns>(0, 33, F::kC33),
    Place<&P::rows>(0, 133, F::kC33),        Place<&P::heading>(1, 5, F::kText),
    Place<&P::includeTotal>(1, 45, F::kC33), Place<&P::includeName>(1, 145, F::kC33),
};

using G = ChartDefinition;
constexpr LinePlace kChartPlaces[] = {
    Place<&G::name>(0, 6, F::kText),      Place<&G::heading>(0, 26, F::kText),
    Place<&G::xField>(0, 66, F::kC33),    Place<&G::yField>(0, 67, F::kC33),
    Place<&G::chartByte>(0, 68, F::kC33),
};

using I = ProgramItem;
constexpr LinePlace kItemPlaces[] = {
    Place<&I::kind>(0, 5, F::kC33),        Place<&I::definition>(0, 6, F::kC33),
    Place<&I::fileIndex>(0, 7, F::kC33),   Place<&I::secondFile>(0, 8, F::kC33),
    Place<&I::operation>(0, 9, F::kC33),   Place<&I::reserved>(0, 10, F::kC33),
    Place<&I::sortField1>(0, 11, F::kC33), Place<&I::sortField2>(0, 12, F::kC33),
    Place<&I::settings>(0, 13, F::kC33),
};

// Every place lies within positions firstFree .. 254 of its block's lines (the block code, and a
// file index, stand before firstFree on line 0; the block code on the others), and no two places
// share a position.
template <size_t N>
constexpr bool PlacesFit(const LinePlace (&places)[N], int lines, int firstFree) {
  std::array<std::array<bool, kMaxLineText + 1>, 8> taken{};
  for (int line = 0; line < lines; ++line) {
    for (int pos = 1; pos < (line == 0 ? firstFree : 5); ++pos) taken[line][pos] = true;
  }
  for (const LinePlace& p : places) {
    if (p.line < 0 || p.line >= lines) return false;
    // An own-length text counts as one position because its length is known only at run time.
    const int width = p.form == LineForm::kOwnText ? 1 : FormWidth(p.form, p.width);
    // With a step smaller than the width an element would run into its neighbour.
    if (p.step < width) return false;
    for (int e = 0; e < p.count; ++e) {
      for (int w = 0; w < width; ++w) {
        const int pos = p.position + e * p.step + w;
        if (pos < 1 || pos > kMaxLineText || taken[p.line][pos]) return false;
        taken[p.line][pos] = true;
      }
    }
  }
  return true;
}
// Checked at compile time, so a table edit that makes two fields collide does not build. The last
// argument is 6 where a file index follows the four-character code, and 5 where none does.
static_assert(PlacesFit(kFilePlaces, 8, 5));
static_assert(PlacesFit(kScreenPlaces, 3, 6));
static_assert(PlacesFit(kReportPlaces, 2, 6));
static_assert(PlacesFit(kChartPlaces, 1, 6));
static_assert(PlacesFit(kItemPlaces, 1, 5));

// ---- one block ------------------------------------------------------------------------------

constexpr int kFileIndexPosition = 5;

// The lines of a block: its code at the start of each, then the record's places.
template <class R, size_t N>
void AddBlock(std::vector<std::string>& out, const char* code, const LinePlace (&places)[N],
              const R& record, std::optional<int> fileIndex = std::nullopt) {
  // The lines are made up to the highest one in the table before PutOnLines runs; lines added
  // there would lack the block code.
  std::vector<std::string> lines;
  for (const LinePlace& p : places) {
    if (lines.size() <= static_cast<size_t>(p.line)) lines.resize(static_cast<size_t>(p.line) + 1);
  }
  for (std::string& line : lines) line = code;
  if (fileIndex) PutText(lines[0], kFileIndexPosition, std::string(1, C33(*fileIndex)));
  PutOnLines(places, EncodeRecord(record), lines);
  for (std::string& line : lines) out.push_back(std::move(line));
}

template <class R, size_t N>
R BlockRecord(const std::vector<std::string>& lines, const LinePlace (&places)[N]) {
  // Starting from zero bytes, whatever the table does not name decodes from zeros, not from
  // leftovers.
  Bytes bytes(static_cast<size_t>(RecordLayout<R>::kLength), 0);
  TakeFromLines(places, lines, bytes);
  return DecodeRecord<R>(bytes);
}

std::string HeaderLine(const ProgramHeader& header) {
  std::vector<std::string> lines{"0"};
  PutText(lines[0], 42, "1");
  PutOnLines(kHeaderPlaces, EncodeRecord(header), lines);
  return lines[0];
}

// Lines a block of the kind that a line's first character starts; 0 for no block.
size_t BlockLines(char first) {
  switch (first) {
    case '2': return 8;
    case '3': return 3;
    case '4': return 2;
    case '5': return 1;
    default: return 0;
  }
}

// The data file name of a block that names its file by position.
LString<20> FileNameAt(const ProgramContents& contents, int fileIndex) {
  // Positions count from 1. Zero, a negative (a blank reads as -1) or a file not yet read gives
  // the empty name.
  if (fileIndex < 1 || fileIndex > static_cast<int>(contents.files.size())) return {};
  return contents.files[static_cast<size_t>(fileIndex - 1)].name;
}

// A value beyond the limit is dropped and overflow set; nothing here clears it again, so one
// dropped value marks the whole contents.
template <class T>
void Keep(std::vector<T>& list, T value, size_t limit, bool& overflow) {
  if (list.size() < limit) {
    list.push_back(std::move(value));
  } else {
    overflow = true;
  }
}

}  // namespace

ProgramHeader HeaderOf(const ProgramRecord& program, const SettingsRecord& settings) {
  return {program.description, settings.printerCodes, settings.companyName};
}

void ApplyHeader(const ProgramHeader& header, SettingsRecord& settings) {
  settings.printerCodes = header.printerCodes;
  settings.companyName = header.companyName;
}

// The order matters to the reader: files go out before the blocks that refer to them by position.
std::vector<std::string> ProgramLines(const ProgramContents& c) {
  std::vector<std::string> lines;
  if (c.header) lines.push_back(HeaderLine(*c.header));
  for (const DataFileDefinition& f : c.files) AddBlock(lines, "2001", kFilePlaces, f);
  for (const ScreenBlock& s : c.screens)
    AddBlock(lines, "3001", kScreenPlaces, s.screen, s.fileIndex);
  for (const ReportBlock& r : c.reports)
    AddBlock(lines, "4001", kReportPlaces, r.report, r.fileIndex);
  for (const ChartBlock& g : c.charts) AddBlock(lines, "5001", kChartPlaces, g.chart, g.fileIndex);
  for (const ProgramItem& item : c.items) AddBlock(lines, "6001", kItemPlaces, item);
  return lines;
}

void ProgramLineReader::Feed(std::string line) {
  last_ = line;
  // Inside a block lines are counted, not examined. All three lines of a screen begin with "3001",
  // and without this test the second would start another screen.
  if (blockLines_ > 0) {
    block_.push_back(std::move(line));
    if (block_.size() == blockLines_) TakeBlock();
    return;
  }
  const char first = line.empty() ? ' ' : line[0];
  if (first == '0') {
    contents_.header = BlockRecord<ProgramHeader>({line}, kHeaderPlaces);
  } else if (first == '6') {
    const ProgramItem item = BlockRecord<ProgramItem>({line}, kItemPlaces);
    // An item of an unknown kind is left out without setting overflow.
    if (IsProgramItemKind(item.kind)) {
      Keep(contents_.items, item, kMaxProgramItems, contents_.overflow);
    }
  } else if ((blockLines_ = BlockLines(first)) > 0) {
    block_.push_back(std::move(line));
    // A chart has a single line and is complete at once. Without this test the next line would
    // join it, the size would pass 1 and the block would never be taken.
    if (block_.size() == blockLines_) TakeBlock();
  }
}

void ProgramLineReader::TakeBlock() {
  const int fileIndex = FromC33(TextAt(block_[0], kFileIndexPosition, 1)[0]);
  bool& overflow = contents_.overflow;
  switch (block_[0][0]) {
    case '2':
      Keep(contents_.files, BlockRecord<DataFileDefinition>(block_, kFilePlaces),
           static_cast<size_t>(kMaxProgramFiles), overflow);
      break;
    case '3':
      Keep(contents_.screens,
           ScreenBlock{fileIndex, BlockRecord<ScreenDefinition>(block_, kScreenPlaces)},
           kMaxProgramBlocks, overflow);
      break;
    case '4':
      Keep(contents_.reports,
           ReportBlock{fileIndex, BlockRecord<ReportDefinition>(block_, kReportPlaces)},
           kMaxProgramBlocks, overflow);
      break;
    case '5':
      Keep(contents_.charts,
           ChartBlock{fileIndex, BlockRecord<ChartDefinition>(block_, kChartPlaces)},
           kMaxProgramBlocks, overflow);
      break;
  }
  block_.clear();
  blockLines_ = 0;
}

ProgramContents ProgramLineReader::Finish() {
  if (blockLines_ > 0) {
    while (block_.size() < blockLines_) block_.push_back(last_);
    TakeBlock();
    contents_.cutShort = true;
  }
  // Names are given once every file block is read: a block may come before the file it names.
  for (ScreenBlock& b : contents_.screens)
    b.screen.dataFileName = FileNameAt(contents_, b.fileIndex);
  for (ReportBlock& b : contents_.reports)
    b.report.dataFileName = FileNameAt(contents_, b.fileIndex);
  for (ChartBlock& b : contents_.charts) b.chart.dataFileName = FileNameAt(contents_, b.fileIndex);
  ProgramContents out = std::move(contents_);
  contents_ = ProgramContents{};
  last_.clear();
  return out;
}

ProgramContents ParseProgramLines(const std::vector<std::string>& lines) {
  ProgramLineReader reader;
  for (const std::string& line : lines) reader.Feed(line);
  return reader.Finish();
}

bool WriteProgramFile(const std::string& fileName, const ProgramContents& contents) {
  auto out = FileReplacement::Start(fileName, fileName + std::string(kScratchSuffix));
  if (!out) return false;
  for (const std::string& line : ProgramLines(contents)) {
    if (!out->Append(EncodeProgramLine(line))) return false;
  }
  return out->Commit();
}

std::optional<ProgramContents> ReadProgramFile(const std::string& fileName) {
  auto file = RecordFile::Open(fileName, kProgramLineLength, false);
  if (!file) return std::nullopt;
  ProgramLineReader reader;
  const int count = file->Count();
  for (int n = 1; n <= count; ++n) {
    const auto record = file->Read(n);
    // One unreadable record gives up the whole file, so a caller does not take part of a program
    // for all of it.
    if (!record) return std::nullopt;
    reader.Feed(DecodeProgramLine(*record));
  }
  ProgramContents contents = reader.Finish();
  if (count > 0) {
    // A last record of 100 bytes instead of 256 has been fed like the others, but it marks the
    // contents as cut short even when no block was left open.
    const auto last = file->ReadPresent(count);
    if (last && last->size() < static_cast<size_t>(kProgramLineLength)) contents.cutShort = true;
  }
  return contents;
}

bool RemoveProgramFile(const std::string& fileName) { return RemoveFile(fileName); }

bool ReportFitsProgramFile(const ReportDefinition& report) {
  // Tests the report against the table it is written with. A c-33 value of 230, for example, would
  // be read as -26, so the answer is false. The name and heading, being text, are not tested.
  return CarriedWhole(kReportPlaces, EncodeReport(report));
}

}  // namespace records
