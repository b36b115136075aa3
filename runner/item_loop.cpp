#include "runner/item_loop.h"

#include "kit/messages.h"
#include "records/file_io.h"
#include "records/locks.h"
#include "records/program_item.h"
#include "records/store_setting.h"
#include "records/text.h"
#include "runner/program_compile.h"
#include "runner/select_records.h"

namespace runner {
namespace {

// A record that could not be read arrives as nothing and counts as a mismatch.
bool SaysItsLength(std::optional<records::DataRecord> rec) {
  return rec && (*rec)[0] == records::kDataTextLength;
}

void Dispatch(ItemRun& run) {
  switch (run.item.kind) {
    case records::kReportItem: RunReportItem(run); break;
    case records::kChartItem: RunChartItem(run); break;
    case records::kMaintenanceItem: RunMaintenanceItem(run); break;
    // A kind without a case above is run as a screen item.
    default: RunScreenItem(run); break;
  }
}

}  // namespace

std::optional<std::string> DataFileMismatch(const records::DataFile& data,
                                            const records::DataFileDefinition& def) {
  const int count = data.Count();
  const bool whole = data.Size() % records::kDataRecordLength == 0;
  if (whole && (count == 0 || (SaysItsLength(data.Read(1)) && SaysItsLength(data.Read(count))))) {
    return std::nullopt;
  }
  return data.Name() + " DOES NOT MATCH " + std::string(records::TrimBlanks(def.name.text())) +
         "  ";
}

void RunItems(const CompiledProgram& program, records::SettingsRecord& settings) {
  for (const records::ProgramItem& item : program.items) {
    const records::DataFileDefinition& def =
        program.files[static_cast<size_t>(TableIndex(item.fileIndex) - 1)];
    const std::string name = records::DataFileName(def);
    // A new version of the file that a kill cut short is only a scratch file: the file itself
    // still holds every record. It is removed only by a run that can hold the file alone: the
    // scratch file of a run that holds it is that run's rewrite on its way.
    const std::string scratch = records::ContentsReplacement::ScratchName(name);
    if (records::FileExists(scratch)) {
      if (const std::optional<records::Lock> alone = records::TakeFile(name, true)) {
        records::RemoveFile(scratch);
      }
    }
    std::optional<records::DataFile> data = records::DataFile::Open(name);
    if (!data) {
      kit::ShowError(CannotBeOpened(name));
      continue;
    }
    if (std::optional<std::string> mismatch = DataFileMismatch(*data, def)) {
      kit::ShowError(*mismatch);
      continue;
    }
    ItemRun run{program, item, def, settings, *data};
    Dispatch(run);
  }
}

}  // namespace runner
