#include "programmer/program_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "records/program_changes.h"
#include "records/record_file.h"

namespace programmer {
namespace {

bool Contains(const std::vector<int>& list, int record) {
  return std::find(list.begin(), list.end(), record) != list.end();
}

// The absolute counts after a program's uses move from `before` to `after`.
void CountChanges(DefinitionFile file, const std::vector<int>& before,
                  const std::vector<int>& after, const DefinitionFiles& definitions,
                  std::vector<records::UsageCountChange>& out, bool& unreadable) {
  std::vector<int> touched = before;
  for (int r : after) {
    if (!Contains(touched, r)) touched.push_back(r);
  }
  for (int record : touched) {
    const auto count = definitions.UsageCount(file, record);
    if (!count) {
      unreadable = true;
      continue;
    }
    int value = *count;
    if (Contains(before, record)) value = std::max(0, value - 1);
    if (Contains(after, record)) value += 1;
    value = std::min<int>(value, INT16_MAX);
    if (value == *count) continue;
    out.push_back({InfoOf(file).name, InfoOf(file).recordLength, UsageCountOffset(file), record,
                   static_cast<int16_t>(value)});
  }
}

records::Bytes ProgramsFileBytes(const std::vector<records::ProgramRecord>& programs) {
  records::Bytes bytes;
  for (const records::ProgramRecord& p : programs) {
    const records::Bytes b = records::EncodeProgramRecord(p);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

}  // namespace

std::optional<ProgramStore> ProgramStore::Open() {
  auto file = records::RecordFile::Open(records::kProgramsFileName, records::kProgramRecordLength, true);
  if (!file) return std::nullopt;
  auto all = file->ReadAll();
  if (!all) return std::nullopt;
  ProgramStore store;
  for (const records::Bytes& b : *all) store.programs_.push_back(records::DecodeProgramRecord(b));
  return store;
}

int ProgramStore::Count() const {
  return std::min(static_cast<int>(programs_.size()), kMaxPrograms);
}

std::optional<std::vector<std::string>> ProgramStore::ReadLines(const std::string& fileName) {
  auto file = records::RecordFile::Open(fileName, records::kProgramLineLength, false);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  const int count = file->Count();
  for (int n = 1; n <= count; ++n) {
    auto record = file->ReadPresent(n);
    if (!record) return std::nullopt;
    lines.push_back(records::LinePositions(*record));
  }
  return lines;
}

std::optional<std::string> ProgramStore::RefuseName(int n, const records::LString<8>& name) const {
  const std::string text = name.text();
  const std::string fileName = records::ProgramFileName(name);
  for (size_t k = 0; k < programs_.size(); ++k) {
    if (static_cast<int>(k) + 1 == n) continue;
    // A name whose program file another program already has is taken too.
    if (records::SameText(programs_[k].name, name) ||
        records::ProgramFileName(programs_[k].name) == fileName) {
      return std::string("Program name already used ");
    }
  }
  // The program file must be a plain file name of the data directory.
  if (fileName == ".DAT" || text[0] == '.' ||
      fileName.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::string("PROGRAM NAME CAN NOT NAME A FILE  ");
  }
  return std::nullopt;
}

std::optional<std::string> ProgramStore::Save(int n, const records::ProgramRecord& record,
                                              const std::vector<records::ProgramItem>& items,
                                              const UsedLists& before,
                                              const records::SettingsRecord& settings,
                                              const DefinitionFiles& definitions) {
  const bool isNew = n > static_cast<int>(programs_.size());
  if (isNew && Count() >= kMaxPrograms) return std::string("MAXIMUM 101 PROGRAMS  ");
  auto built = BuildProgram(record.description, settings, items, definitions);
  if (auto* message = std::get_if<std::string>(&built)) return *message;
  const BuiltProgram& program = std::get<BuiltProgram>(built);

  records::Bytes file;
  for (const std::string& line : program.lines) {
    const records::Bytes b = records::LineRecord(line);
    file.insert(file.end(), b.begin(), b.end());
  }
  std::vector<records::ProgramRecord> programs = programs_;
  std::string removeName;
  if (isNew) {
    programs.push_back(record);
  } else {
    removeName = records::ProgramFileName(programs[static_cast<size_t>(n - 1)].name);
    programs[static_cast<size_t>(n - 1)] = record;
  }
  const std::string writeName = records::ProgramFileName(record.name);
  if (removeName == writeName) removeName.clear();
  return Commit(std::move(programs), writeName, std::move(file), removeName, before, program.lists,
                definitions);
}

std::optional<std::string> ProgramStore::Delete(int n, const UsedLists& uses,
                                                const DefinitionFiles& definitions) {
  if (n < 1 || n > static_cast<int>(programs_.size())) return std::nullopt;
  std::vector<records::ProgramRecord> programs = programs_;
  const std::string removeName = records::ProgramFileName(programs[static_cast<size_t>(n - 1)].name);
  programs.erase(programs.begin() + (n - 1));
  return Commit(std::move(programs), "", {}, removeName, uses, UsedLists{}, definitions);
}

std::optional<std::string> ProgramStore::Commit(std::vector<records::ProgramRecord> programs,
                                                const std::string& writeName,
                                                records::Bytes programFile,
                                                const std::string& removeName,
                                                const UsedLists& before, const UsedLists& after,
                                                const DefinitionFiles& definitions) {
  records::ProgramChange change;
  change.writeName = writeName;
  change.programFile = std::move(programFile);
  change.removeName = removeName;
  change.programsFile = ProgramsFileBytes(programs);
  bool unreadable = false;
  CountChanges(DefinitionFile::kFiles, before.files, after.files, definitions, change.counts, unreadable);
  CountChanges(DefinitionFile::kScreens, before.screens, after.screens, definitions, change.counts, unreadable);
  CountChanges(DefinitionFile::kReports, before.reports, after.reports, definitions, change.counts, unreadable);
  CountChanges(DefinitionFile::kCharts, before.charts, after.charts, definitions, change.counts, unreadable);
  if (unreadable) return std::string("DEFINITION FILES CANNOT BE READ  ");
  if (!records::CommitProgramChange(change)) return std::string("PROGRAM CANNOT BE WRITTEN  ");
  programs_ = std::move(programs);
  return std::nullopt;
}

}  // namespace programmer
