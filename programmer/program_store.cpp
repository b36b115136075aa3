#include "programmer/program_store.h"

#include <algorithm>
#include <climits>

#include "programmer/item_text.h"
#include "records/line_layout.h"
#include "records/program_changes.h"
#include "records/program_name.h"
#include "records/program_record.h"
#include "records/record_file.h"
#include "records/text.h"

namespace programmer {
namespace {

bool Contains(const std::vector<int>& list, int record) {
  return std::find(list.begin(), list.end(), record) != list.end();
}

// The absolute counts after a program's uses move from `before` to `after`.
void CountChanges(DefinitionFile file, const std::vector<int>& before,
                  const std::vector<int>& after, const DefinitionFiles& definitions,
                  std::vector<records::UsageCountChange>& out, bool& unreadable) {
  // The records of both lists, with those already in `before` not added again, so a definition
  // used before and after is worked out from one reading of its count.
  std::vector<int> touched = before;
  for (int r : after) {
    if (!Contains(touched, r)) touched.push_back(r);
  }
  for (int record : touched) {
    const auto count = definitions.UsageCount(file, record);
    if (!count) {
      // The loop goes on, but the flag makes Commit drop the whole change, so the incomplete list
      // in `out` is not used.
      unreadable = true;
      continue;
    }
    int value = *count;
    // From a count of 3: used before alone gives 2, used now alone gives 4, used both times gives
    // 2 + 1 = 3 and no change. A count of 0 for a definition used both times stays 0 here and
    // becomes 1 below, so a count that stood too low is raised.
    if (Contains(before, record)) value = std::max(0, value - 1);
    if (Contains(after, record)) value += 1;
    // The count is stored in 16 bits; without this limit the cast below would turn 32768 into a
    // negative number.
    value = std::min(value, static_cast<int>(INT16_MAX));
    if (value == *count) continue;
    out.push_back({InfoOf(file).name, InfoOf(file).recordLength, InfoOf(file).usageCountOffset,
                   record, static_cast<int16_t>(value)});
  }
}

// The complete new contents of the programs file, one encoded record after another in list order,
// including records beyond the first 101.
records::Bytes ProgramsFileBytes(const std::vector<records::ProgramRecord>& programs) {
  records::Bytes bytes;
  for (const records::ProgramRecord& p : programs) {
    const records::Bytes b = records::EncodeProgramRecord(p);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

// The definitions of the save's lists as they are now; the message when one cannot be read.
std::variant<records::PlannedDefinitions, std::string> ReadPlanned(
    const records::UsedDefinitions& used, const DefinitionFiles& d) {
  records::PlannedDefinitions planned;
  for (int r : used.files) {
    auto f = d.File(r);
    if (!f) return std::string("FLORVEN CANNOT BE READ  ");
    planned.files.push_back(*f);
  }
  for (int r : used.screens) {
    auto s = d.Screen(r);
    if (!s) return std::string("QLORVEN CANNOT BE READ  ");
    planned.screens.push_back(*s);
  }
  for (int r : used.reports) {
    auto rep = d.Report(r);
    if (!rep) return std::string("RLORVEN CANNOT BE READ  ");
    // The program file carries columns and rows as one character each: 0..222.
    if (!records::ReportFitsProgramFile(*rep)) {
      return ReportBeyond222Message(rep->name);
    }
    planned.reports.push_back(*rep);
  }
  for (int r : used.charts) {
    auto c = d.Chart(r);
    if (!c) return std::string("GLORVEN CANNOT BE READ  ");
    planned.charts.push_back(*c);
  }
  return planned;
}

}  // namespace

std::string ReportBeyond222Message(const records::LString<20>& name) {
  return "REPORT " + std::string(records::TrimTrailingBlanks(name.text())) + " : ROW/COL > 222";
}

std::string JournalMessage() { return std::string(records::kJournalName) + " CANNOT BE APPLIED  "; }

std::string RefusalMessage(const records::LoadRefusal& refusal) {
  const char* what = "";
  switch (refusal.problem) {
    case records::LoadProblem::kMissingFile: what = "MISSING FILE : "; break;
    case records::LoadProblem::kMissingScreen: what = "MISSING SCREEN : "; break;
    case records::LoadProblem::kMissingReport: what = "MISSING REPORT : "; break;
    case records::LoadProblem::kMissingChart: what = "MISSING GRAPH : "; break;
    case records::LoadProblem::kDamaged:
      return "PROGRAM FILE IS DAMAGED - PROGRAM CAN NOT BE UPDATE";
  }
  return what + std::string(records::TrimTrailingBlanks(refusal.name.text())) +
         " - PROGRAM CAN NOT BE UPDATE";
}

std::optional<ProgramStore> ProgramStore::Open() {
  auto file =
      records::RecordFile::Open(records::kProgramsFileName, records::kProgramRecordLength, true);
  if (!file) return std::nullopt;
  auto all = file->ReadAll();
  if (!all) return std::nullopt;
  ProgramStore store;
  for (const records::Bytes& b : *all) store.programs_.push_back(records::DecodeProgramRecord(b));
  return store;
}

int ProgramStore::Count() const {
  // With 120 records this gives 101, while programs_ still holds all 120 and each commit writes
  // them all back.
  return std::min(static_cast<int>(programs_.size()), kMaxPrograms);
}

std::variant<std::optional<records::ProgramContents>, std::string> ProgramStore::ReadProgram(
    const records::ProgramRecord& program) {
  const std::string fileName = records::ProgramFileName(program.name);
  // Asked first, so that a program without a file gives an empty result, and a failed read after
  // this point can be reported as an error.
  if (!records::FileExists(fileName)) return std::optional<records::ProgramContents>{};
  auto contents = records::ReadProgramFile(fileName);
  if (!contents) return fileName + " CANNOT BE READ  ";
  return contents;
}

std::optional<std::string> ProgramStore::RefuseName(int n, const records::LString<8>& name) const {
  std::vector<records::LString<8>> others;
  for (size_t k = 0; k < programs_.size(); ++k) {
    if (static_cast<int>(k) + 1 != n) others.push_back(programs_[k].name);
  }
  switch (records::CheckProgramName(name, others)) {
    case records::ProgramNameCheck::kFine: return std::nullopt;
    // A name whose program file another program already has is taken too.
    case records::ProgramNameCheck::kNameUsed:
    case records::ProgramNameCheck::kFileOfAnother:
      return std::string("Program name already used ");
    default: return std::string("PROGRAM NAME CAN NOT NAME A FILE  ");
  }
}

std::optional<std::string> ProgramStore::Save(int n, const records::ProgramRecord& record,
                                              const std::vector<records::ProgramItem>& items,
                                              const records::UsedDefinitions& before,
                                              const records::SettingsRecord& settings,
                                              const DefinitionFiles& definitions) {
  // A number past the last record means a new program, which is appended at the end whatever the
  // exact number.
  const bool isNew = n > static_cast<int>(programs_.size());
  if (isNew && Count() >= kMaxPrograms) return std::string("MAXIMUM 101 PROGRAMS  ");
  // plan.used also goes to Commit as the uses after the save, so the counts follow the same lists
  // the program file is built from.
  const records::SavePlan plan = records::PlanSave(items);
  auto planned = ReadPlanned(plan.used, definitions);
  if (auto* message = std::get_if<std::string>(&planned)) return *message;
  const records::ProgramContents contents = records::AssembleProgram(
      records::HeaderOf(record, settings), plan, std::get<records::PlannedDefinitions>(planned));

  // The program file is built in memory first; nothing has been written if a definition was
  // refused above.
  records::Bytes file;
  for (const std::string& line : records::ProgramLines(contents)) {
    const records::Bytes b = records::EncodeProgramLine(line);
    file.insert(file.end(), b.begin(), b.end());
  }
  // A copy, so that programs_ keeps the old list if Commit fails.
  std::vector<records::ProgramRecord> programs = programs_;
  std::string removeName;
  if (isNew) {
    programs.push_back(record);
  } else {
    // The old file name has to be taken before the record is overwritten on the next line; after a
    // rename it is the file to remove.
    removeName = records::ProgramFileName(programs[static_cast<size_t>(n - 1)].name);
    programs[static_cast<size_t>(n - 1)] = record;
  }
  const std::string writeName = records::ProgramFileName(record.name);
  // With the file name unchanged, the same file would otherwise be both written and removed by one
  // change.
  if (removeName == writeName) removeName.clear();
  return Commit(std::move(programs), writeName, std::move(file), removeName, before, plan.used,
                definitions);
}

std::optional<std::string> ProgramStore::Delete(int n, const records::UsedDefinitions& uses,
                                                const DefinitionFiles& definitions) {
  if (n < 1 || n > static_cast<int>(programs_.size())) return std::nullopt;
  std::vector<records::ProgramRecord> programs = programs_;
  const std::string removeName =
      records::ProgramFileName(programs[static_cast<size_t>(n - 1)].name);
  programs.erase(programs.begin() + (n - 1));
  return Commit(std::move(programs), "", {}, removeName, uses, {}, definitions);
}

std::optional<std::string> ProgramStore::Commit(std::vector<records::ProgramRecord> programs,
                                                const std::string& writeName,
                                                records::Bytes programFile,
                                                const std::string& removeName,
                                                const records::UsedDefinitions& before,
                                                const records::UsedDefinitions& after,
                                                const DefinitionFiles& definitions) {
  // A change that an earlier failure left committed is finished first: the counts below are
  // read from the definition files, and must not be counted on from a change half applied.
  if (!records::RecoverProgramChange()) return JournalMessage();
  records::ProgramChange change;
  change.writeName = writeName;
  change.programFile = std::move(programFile);
  change.removeName = removeName;
  change.programsFile = ProgramsFileBytes(programs);
  bool unreadable = false;
  CountChanges(DefinitionFile::kFiles, before.files, after.files, definitions, change.counts,
               unreadable);
  CountChanges(DefinitionFile::kScreens, before.screens, after.screens, definitions, change.counts,
               unreadable);
  CountChanges(DefinitionFile::kReports, before.reports, after.reports, definitions, change.counts,
               unreadable);
  CountChanges(DefinitionFile::kCharts, before.charts, after.charts, definitions, change.counts,
               unreadable);
  if (unreadable) return std::string("DEFINITION FILES CANNOT BE READ  ");
  // Once committed the change stands, even when it could not be applied to every file yet.
  if (!records::CommitProgramChange(change) && !records::ProgramChangePending()) {
    return std::string("PLORVEN CANNOT BE WRITTEN  ");
  }
  programs_ = std::move(programs);
  return std::nullopt;
}

}  // namespace programmer
