#include "records/program_file.h"

#include <algorithm>
#include <cstdio>

namespace records {
namespace {

constexpr int kDescriptionOffset = 0;
constexpr int kPad41Offset = 41;
constexpr int kNameOffset = 42;
constexpr int kPad51Offset = 51;

// The text cut or padded with blanks to exactly n characters.
std::string Fixed(const std::string& text, size_t n) {
  std::string out = text.substr(0, n);
  out.resize(n, ' ');
  return out;
}

template <typename T, size_t N>
void AppendC33(std::string& line, const std::array<T, N>& values) {
  for (const T& v : values) line.push_back(C33(v));
}

}  // namespace

ProgramRecord DecodeProgramRecord(ByteView bytes) {
  const Bytes b = PaddedCopy(bytes, kProgramRecordLength);
  ProgramRecord r;
  r.description = LString<40>::read(b.data() + kDescriptionOffset);
  r.pad41 = b[kPad41Offset];
  r.name = LString<8>::read(b.data() + kNameOffset);
  r.pad51 = b[kPad51Offset];
  return r;
}

Bytes EncodeProgramRecord(const ProgramRecord& record) {
  Bytes b(kProgramRecordLength, 0);
  record.description.write(b.data() + kDescriptionOffset);
  b[kPad41Offset] = record.pad41;
  record.name.write(b.data() + kNameOffset);
  b[kPad51Offset] = record.pad51;
  return b;
}

std::string ProgramFileName(const LString<8>& name) {
  const std::string text = name.text();
  return text.substr(0, text.find(' ')) + ".DAT";
}

Bytes LineRecord(const std::string& line) {
  Bytes b(kProgramLineLength, ' ');
  const size_t n = std::min<size_t>(line.size(), kMaxLineLength);
  b[0] = static_cast<uint8_t>(n);
  std::copy(line.begin(), line.begin() + static_cast<ptrdiff_t>(n), b.begin() + 1);
  b[kProgramLineLength - 1] = 0;
  return b;
}

std::string LinePositions(ByteView record) {
  std::string positions(kProgramLineLength - 1, ' ');
  for (size_t p = 1; p < kProgramLineLength && p < record.size(); ++p) {
    positions[p - 1] = static_cast<char>(record[p]);
  }
  return positions;
}

std::string HeaderLine(const LString<40>& description, const SettingsRecord& settings) {
  std::string line = "0" + Fixed(description.text(), 40) + "1";
  for (const LString<5>& code : settings.printerCodes) line += Fixed(code.text(), 5);
  return line + settings.companyName.text();
}

std::array<std::string, 8> FileBlock(const DataFileDefinition& file) {
  std::array<std::string, 8> lines;
  auto names = [&](int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += Fixed(file.field(i).name.text(), 15);
    return text;
  };
  char number[16];
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(file.fileNumber));
  lines[0] = "2001" + Fixed(file.name.text(), 20) + names(1, 15) + Fixed(number, 4);
  for (int k = 1; k <= 5; ++k) lines[static_cast<size_t>(k)] = "2001" + names(15 * k + 1, 15 * k + 15);
  lines[6] = "2001" + names(91, 100);
  for (const FieldSlot& f : file.fields) lines[6].push_back(static_cast<char>(f.kind));
  lines[7] = "2001";
  for (const FieldSlot& f : file.fields) lines[7].push_back(C33(f.size));
  for (const FieldSlot& f : file.fields) lines[7].push_back(C33(f.decimals));
  return lines;
}

std::array<std::string, 3> ScreenBlock(const ScreenDefinition& screen, int fileIndex) {
  std::array<std::string, 3> lines;
  lines[0] = "3001";
  lines[0].push_back(C33(fileIndex));
  lines[0] += Fixed(screen.name.text(), 20);
  lines[0].push_back(C33(screen.enteredBy));
  lines[0].push_back(C33(screen.helpField));
  lines[0].push_back(screen.screenType == kScreenLine ? '1' : '0');
  lines[1] = lines[2] = "3001";
  for (size_t j = 0; j < kMaxFields; ++j) {
    lines[0] += {C33(screen.columns[j]), C33(screen.rows[j])};
    lines[1] += {C33(screen.operand1[j]), C33(screen.operation[j])};
    lines[2] += {C33(screen.operand2[j]), C33(screen.calculationOrder[j])};
  }
  return lines;
}

std::array<std::string, 2> ReportBlock(const ReportDefinition& report, int fileIndex) {
  std::array<std::string, 2> lines;
  lines[0] = "4001";
  lines[0].push_back(C33(fileIndex));
  lines[0] += Fixed(report.name.text(), 20);
  AppendC33(lines[0], report.selectionFields);
  AppendC33(lines[0], report.sortFields);
  lines[0].push_back(report.listingType == kListingLine ? '1' : '0');
  lines[0].push_back(C33(report.linesPerPage));
  AppendC33(lines[0], report.columns);
  AppendC33(lines[0], report.rows);
  lines[1] = "4001" + Fixed(report.heading.text(), 40);
  AppendC33(lines[1], report.includeTotal);
  AppendC33(lines[1], report.includeName);
  return lines;
}

std::string ChartLine(const ChartDefinition& chart, int fileIndex) {
  std::string line = "5001";
  line.push_back(C33(fileIndex));
  line += Fixed(chart.name.text(), 20) + Fixed(chart.heading.text(), 40);
  line += {C33(chart.xField), C33(chart.yField), C33(chart.chartByte)};
  return line;
}

std::string ItemLine(const ProgramItem& item) {
  std::string line = "6001";
  for (int16_t v : {item.kind, item.definition, item.fileIndex, item.secondFile, item.operation,
                    item.reserved, item.firstSort, item.secondSort}) {
    line.push_back(C33(v));
  }
  AppendC33(line, item.settings);
  return line;
}

LString<20> BlockName(const std::string& firstLine) {
  const size_t from = !firstLine.empty() && firstLine[0] == '2' ? 4 : 5;
  return LString<20>::of(Fixed(firstLine.size() > from ? firstLine.substr(from, 20) : "", 20));
}

ProgramItem DecodeItemLine(const std::string& line) {
  const std::string p = Fixed(line, 112);
  auto at = [&](size_t position) {
    return static_cast<int16_t>(FromC33(static_cast<uint8_t>(p[position - 1])));
  };
  ProgramItem item;
  item.kind = at(5);
  item.definition = at(6);
  item.fileIndex = at(7);
  item.secondFile = at(8);
  item.operation = at(9);
  item.reserved = at(10);
  item.firstSort = at(11);
  item.secondSort = at(12);
  for (size_t i = 0; i < kMaxFields; ++i) item.settings[i] = at(13 + i);
  return item;
}

int BlockLength(char kind) {
  switch (kind) {
    case '2': return 8;
    case '3': return 3;
    case '4': return 2;
    case '5': return 1;
    default: return 1;
  }
}

}  // namespace records
