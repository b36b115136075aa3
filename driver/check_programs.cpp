// The programs: PLORVEN's names, each program file (whole records, a header, blocks and items that
// refer to what the file holds, definitions LVPROG can still find), and the usage counts, which
// must equal the number of saved programs whose files use each definition.
#include <string>
#include <variant>

#include "driver/check_findings.h"
#include "records/chart_definition.h"
#include "records/dictionary.h"
#include "records/line_layout.h"
#include "records/program_changes.h"
#include "records/program_file.h"
#include "records/program_name.h"
#include "records/program_record.h"
#include "records/program_uses.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

// One record of PLORVEN with what its program file holds. If that file is missing or unreadable,
// contents comes from a reader that was fed no lines, so the two flags must be looked at before it
// is judged.
struct Program {
  records::ProgramRecord record;
  std::string label;     // "PLORVEN record 1 (SALES)"
  std::string fileName;  // SALES.DAT
  bool fileMissing = false;
  bool fileUnreadable = false;
  records::ProgramContents contents;
};

// The file is kept beside the decoded programs: its flags tell whether the list can be relied on,
// and RepairUsageCounts hands its bytes on unchanged.
struct Programs {
  WholeFile plorven;
  std::vector<Program> programs;
};

Programs ReadPrograms(Findings& findings) {
  Programs p;
  p.plorven = ReadWhole(records::kProgramsFileName, findings);
  const auto all = RecordsOf(p.plorven, records::kProgramRecordLength);
  for (size_t k = 0; k < all.size(); ++k) {
    Program program;
    program.record = records::DecodeProgramRecord(all[k]);
    const std::string name(records::TrimTrailingBlanks(program.record.name.text()));
    program.label = std::string(records::kProgramsFileName) + " record " + std::to_string(k + 1) +
                    " (" + records::Utf8OfCp437(name) + ")";
    program.fileName = records::ProgramFileName(program.record.name);
    Findings unreadable;
    const WholeFile file = ReadWhole(program.fileName, unreadable);
    program.fileMissing = !file.exists;
    program.fileUnreadable = file.exists && !file.readable;
    records::ProgramLineReader reader;
    for (const records::Bytes& line : RecordsOf(file, records::kProgramLineLength)) {
      reader.Feed(records::DecodeProgramLine(line));
    }
    program.contents = reader.Finish();
    if (file.exists && file.readable && file.bytes.size() % records::kProgramLineLength != 0) {
      findings.push_back(
          program.label + ": its program file " + records::Utf8OfCp437(program.fileName) + " has " +
          std::to_string(file.bytes.size()) + " bytes, not a whole number of 256-byte lines");
    }
    p.programs.push_back(std::move(program));
  }
  return p;
}

// The names of each kind in file order, so that position k stands for record k + 1. Each table
// stops at the designers' limit, even when the file holds more records.
records::NameTables TablesOf(const DefinitionFiles& d) {
  records::NameTables t;
  const size_t most = static_cast<size_t>(records::kMaxDefinitions);
  for (size_t k = 0; k < d.files.size() && k < most; ++k) t.files.push_back(d.files[k].name);
  for (size_t k = 0; k < d.screens.size() && k < most; ++k)
    t.screens.push_back(records::RecordName(records::kScreenKind, d.screens[k]));
  for (size_t k = 0; k < d.reports.size() && k < most; ++k)
    t.reports.push_back(records::RecordName(records::kReportKind, d.reports[k]));
  for (size_t k = 0; k < d.charts.size() && k < most; ++k)
    t.charts.push_back(records::RecordName(records::kChartKind, d.charts[k]));
  return t;
}

// The usage counts stored in the records, and the number of programs that use each.
struct CountTable {
  // The file, the record length and the offset say where a count lies on disk; RepairUsageCounts
  // copies them into the change it commits.
  const char* file;
  int recordLength;
  int countOffset;
  // This vector, used and names run in parallel: index k of each belongs to record k + 1 of the
  // file.
  std::vector<int16_t> stored;
  std::vector<int> used;
  std::vector<records::LString<20>> names;
};

CountTable TableOf(const records::DefinitionKind& kind, const std::vector<records::Bytes>& recs) {
  CountTable t{kind.fileName, kind.recordLength, kind.usageCountOffset, {}, {}, {}};
  for (const records::Bytes& b : recs) {
    t.stored.push_back(records::RecordUsageCount(kind, b));
    t.names.push_back(records::RecordName(kind, b));
  }
  return t;
}

std::vector<CountTable> Counts(const DefinitionFiles& d, const Programs& p,
                               const records::NameTables& tables) {
  CountTable files{records::kDictionaryFileName,
                   records::kDataFileDefinitionLength,
                   records::OffsetOf<&records::DataFileDefinition::usageCount>(),
                   {},
                   {},
                   {}};
  for (const auto& def : d.files) {
    files.stored.push_back(def.usageCount);
    files.names.push_back(def.name);
  }
  std::vector<CountTable> counts = {std::move(files), TableOf(records::kScreenKind, d.screens),
                                    TableOf(records::kReportKind, d.reports),
                                    TableOf(records::kChartKind, d.charts)};
  for (CountTable& t : counts) t.used.assign(t.stored.size(), 0);
  for (const Program& program : p.programs) {
    const records::UsedDefinitions used = records::ProgramUses(program.contents, tables);
    const std::vector<int>* lists[] = {&used.files, &used.screens, &used.reports, &used.charts};
    for (size_t k = 0; k < 4; ++k) {
      for (const int record : *lists[k]) ++counts[k].used[static_cast<size_t>(record - 1)];
    }
  }
  return counts;
}

// Only 1 takes the singular; 0 gives "0 saved programs use".
std::string UsersText(int n) {
  return n == 1 ? "1 saved program uses" : std::to_string(n) + " saved programs use";
}

void CheckName(const Program& program, const std::vector<records::LString<8>>& others,
               Findings& out) {
  switch (records::CheckProgramName(program.record.name, others)) {
    case records::ProgramNameCheck::kFine: return;
    case records::ProgramNameCheck::kNameUsed:
      out.push_back(program.label + ": another program has the same name");
      return;
    case records::ProgramNameCheck::kFileOfAnother:
      out.push_back(program.label + ": another program's name gives the same program file " +
                    program.fileName);
      return;
    default:
      out.push_back(program.label + ": the name gives no file name of its own (" +
                    records::Utf8OfCp437(program.fileName) + ")");
      return;
  }
}

// The caller must have checked that item.fileIndex is within 1..files, since it picks the file
// block below without another test.
void CheckMaintenanceItem(const records::ProgramContents& c, const records::ProgramItem& item,
                          const std::string& at, Findings& out) {
  const int files = static_cast<int>(c.files.size());
  if (item.operation < records::kSortFile || item.operation > records::kCompressData) {
    out.push_back(at + " is a maintenance item of operation " + std::to_string(item.operation) +
                  " (there are 1..4)");
  } else if (item.operation == records::kAddDataToEof &&
             (item.secondFile < 1 || item.secondFile > files)) {
    out.push_back(at + " adds data to file block " + std::to_string(item.secondFile) +
                  ", which the file does not hold");
  }
  const int fields = records::FieldCount(c.files[static_cast<size_t>(item.fileIndex - 1)]);
  // Only numbers above the field count are reported: in a file of 5 fields, 6 is a finding and 0
  // passes.
  for (const int f : {item.sortField1, item.sortField2}) {
    if (f > fields) {
      out.push_back(at + " names field " + std::to_string(f) + " of a file of " +
                    std::to_string(fields) + " fields");
    }
  }
}

// What would keep the runner from running the program as its file stands.
void CheckContents(const Program& program, Findings& out) {
  const records::ProgramContents& c = program.contents;
  const std::string label = program.label + ", " + records::Utf8OfCp437(program.fileName);
  if (!c.header) out.push_back(label + ": there is no header line");
  if (c.overflow) out.push_back(label + ": more blocks or items than a program can hold");
  const int files = static_cast<int>(c.files.size());
  const auto block = [&](const char* what, size_t k, int fileIndex,
                         const records::LString<20>& name) {
    if (fileIndex < 1 || fileIndex > files) {
      out.push_back(label + ": " + what + " block " + std::to_string(k + 1) + " (" + Shown(name) +
                    ") names file block " + std::to_string(fileIndex) +
                    ", which the file does not hold");
    }
  };
  for (size_t k = 0; k < c.screens.size(); ++k) {
    block("screen", k, c.screens[k].fileIndex, c.screens[k].screen.name);
  }
  for (size_t k = 0; k < c.reports.size(); ++k) {
    block("report", k, c.reports[k].fileIndex, c.reports[k].report.name);
  }
  for (size_t k = 0; k < c.charts.size(); ++k) {
    block("chart", k, c.charts[k].fileIndex, c.charts[k].chart.name);
  }

  for (size_t k = 0; k < c.items.size(); ++k) {
    const records::ProgramItem& item = c.items[k];
    const std::string at = label + ": item " + std::to_string(k + 1);
    if (item.fileIndex < 1 || item.fileIndex > files) {
      out.push_back(at + " works on file block " + std::to_string(item.fileIndex) +
                    ", which the file does not hold");
      continue;
    }
    if (item.kind == records::kMaintenanceItem) {
      CheckMaintenanceItem(c, item, at, out);
      continue;
    }
    const char* const what[] = {"screen", "report", "chart"};
    const size_t blocks[] = {c.screens.size(), c.reports.size(), c.charts.size()};
    const size_t kind = static_cast<size_t>(item.kind - records::kScreenItem);
    if (item.definition < 1 || static_cast<size_t>(item.definition) > blocks[kind]) {
      out.push_back(at + " is " + what[kind] + " " + std::to_string(item.definition) +
                    ", which the file does not hold");
    } else if (item.kind == records::kScreenItem &&
               (item.operation < records::kInquiry || item.operation > records::kFileReview)) {
      out.push_back(at + " is a screen item of transaction type " + std::to_string(item.operation) +
                    " (there are 0..4)");
    }
  }
}

// Gives three lookups from a record number to the data file that record names. They refer to the
// vectors in d and do not copy them, so d must outlive the result.
records::DataFilesNamed Named(const DefinitionFiles& d) {
  const auto of = [](const std::vector<records::Bytes>& recs, const records::DefinitionKind& kind) {
    return [&recs, &kind](int n) -> std::optional<records::LString<20>> {
      // Numbers count from 1; 0, a negative number or one past the last record gives no name.
      if (n < 1 || n > static_cast<int>(recs.size())) return std::nullopt;
      return records::RecordDataFileName(kind, recs[static_cast<size_t>(n - 1)]);
    };
  };
  return {of(d.screens, records::kScreenKind), of(d.reports, records::kReportKind),
          of(d.charts, records::kChartKind)};
}

std::string RefusalText(const records::LoadRefusal& r) {
  switch (r.problem) {
    case records::LoadProblem::kMissingFile: return "MISSING FILE : " + Shown(r.name);
    case records::LoadProblem::kMissingScreen: return "MISSING SCREEN : " + Shown(r.name);
    case records::LoadProblem::kMissingReport: return "MISSING REPORT : " + Shown(r.name);
    case records::LoadProblem::kMissingChart: return "MISSING GRAPH : " + Shown(r.name);
    case records::LoadProblem::kDamaged: return "PROGRAM FILE IS DAMAGED";
  }
  return {};
}

}  // namespace

void CheckPrograms(const DefinitionFiles& d, Findings& out) {
  const Programs p = ReadPrograms(out);
  const records::NameTables tables = TablesOf(d);
  bool countsKnown = true;
  for (size_t k = 0; k < p.programs.size(); ++k) {
    const Program& program = p.programs[k];
    std::vector<records::LString<8>> others;
    for (size_t j = 0; j < p.programs.size(); ++j) {
      if (j != k) others.push_back(p.programs[j].record.name);
    }
    CheckName(program, others, out);
    if (program.fileMissing) {
      out.push_back(program.label + ": its program file " + records::Utf8OfCp437(program.fileName) +
                    " is missing (LVRUN says MISSING DATA FILE)");
      continue;
    }
    if (program.fileUnreadable) {
      out.push_back(program.label + ": its program file " + records::Utf8OfCp437(program.fileName) +
                    " cannot be read");
      countsKnown = false;
      continue;
    }
    CheckContents(program, out);
    const auto loaded = records::LoadProgram(program.contents, tables, Named(d));
    if (const auto* refusal = std::get_if<records::LoadRefusal>(&loaded);
        refusal && refusal->problem != records::LoadProblem::kDamaged) {
      out.push_back(program.label + ": LVPROG cannot open it for editing (" +
                    RefusalText(*refusal) +
                    "): a definition it uses was renamed or deleted since it was saved");
    }
  }
  if (records::FileExists(records::kJournalName)) {
    out.push_back(std::string(records::kJournalName) +
                  ": a change of the program designer was cut short; LVDEF, LVPROG and LVRUN "
                  "finish it when they start, and so does lorven check --repair");
  }
  // Without every program file the counts cannot be told right or wrong.
  if (!countsKnown || (p.plorven.exists && !p.plorven.readable)) return;
  for (const CountTable& t : Counts(d, p, tables)) {
    for (size_t k = 0; k < t.stored.size(); ++k) {
      if (t.stored[k] == t.used[k]) continue;
      out.push_back(RecordLabel(t.file, static_cast<int>(k) + 1, t.names[k]) + ": usage count " +
                    std::to_string(t.stored[k]) + ", but " + UsersText(t.used[k]) + " it");
    }
  }
}

void RepairUsageCounts(Findings& repairs, Findings& out) {
  if (records::FileExists(records::kJournalName)) {
    if (!records::RecoverProgramChange()) {
      out.push_back(std::string(records::kJournalName) +
                    ": the program change cut short cannot be finished; the usage counts were "
                    "not repaired");
      return;
    }
    repairs.push_back(std::string(records::kJournalName) +
                      ": finished the change of the program designer that was cut short");
  }
  Findings ignored;
  const DefinitionFiles d = ReadDefinitionFiles(ignored);
  const Programs p = ReadPrograms(ignored);
  if (p.plorven.exists && !p.plorven.readable) {
    out.push_back("the usage counts were not repaired: PLORVEN cannot be read");
    return;
  }
  for (const Program& program : p.programs) {
    if (program.fileUnreadable) {
      out.push_back("the usage counts were not repaired: " +
                    records::Utf8OfCp437(program.fileName) + " cannot be read");
      return;
    }
  }
  records::ProgramChange change;
  change.programsFile = p.plorven.bytes;
  std::vector<std::string> told;
  for (const CountTable& t : Counts(d, p, TablesOf(d))) {
    for (size_t k = 0; k < t.stored.size(); ++k) {
      if (t.stored[k] == t.used[k]) continue;
      change.counts.push_back({t.file, t.recordLength, t.countOffset, static_cast<int>(k) + 1,
                               static_cast<int16_t>(t.used[k])});
      told.push_back(RecordLabel(t.file, static_cast<int>(k) + 1, t.names[k]) + ": usage count " +
                     std::to_string(t.stored[k]) + " set to " + std::to_string(t.used[k]));
    }
  }
  if (change.counts.empty()) return;
  // One journalled change, as the program designer makes: all the counts or none.
  if (!records::CommitProgramChange(change)) {
    out.push_back("the usage counts cannot be written; they are as they were");
    return;
  }
  repairs.insert(repairs.end(), told.begin(), told.end());
}

}  // namespace driver
