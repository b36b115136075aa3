// A maintenance item: its data file sorted, fields cleared, records added to the end of another
// file through a field map, or groups compressed, without a data entry screen. The records are
// taken as work records, processed (file_maintenance.h), and the files written back whole.
#include <string>

#include "kit/attributes.h"
#include "kit/frame.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/program_item.h"
#include "records/text.h"
#include "runner/file_maintenance.h"
#include "runner/item_loop.h"
#include "runner/item_run.h"
#include "runner/program_compile.h"
#include "runner/screen_rules.h"
#include "runner/select_records.h"

namespace runner {
namespace {

void Frame(const ItemRun& run) {
  kit::FrameScreen(run.settings.companyName.text(), kit::attr::kText);
}

void SortFile(ItemRun& run) {
  kit::ShowWait();
  Frame(run);
  kit::WriteLine(10, 10, kit::attr::kText,
                 "File " + std::string(records::TrimBlanks(run.file.name.text())) + " is sorted");
  if (!MayRewrite(run.data.Name())) return;
  std::optional<WorkSet> work = TakeRecords(run.data, WholeFile());
  if (!work) return;
  SortByKeys(*work, run.file, run.item.sortField1, run.item.sortField2);
  ListBack(run.data, *work);
}

// Clear, add data to EOF and compress.
void ChangeFile(ItemRun& run) {
  const int op = run.item.operation;
  const records::DataFileDefinition* to = nullptr;
  std::string title;
  if (op == records::kClearData) {
    title = "Clear records in file " + std::string(records::TrimBlanks(run.file.name.text()));
  } else if (op == records::kAddDataToEof) {
    to = &run.program.files[static_cast<size_t>(TableIndex(run.item.secondFile) - 1)];
    title = "Add data from file " + std::string(records::TrimBlanks(run.file.name.text())) +
            " to file " + to->name.text();
  } else {
    title = "Compress file " + std::string(records::TrimBlanks(run.file.name.text()));
  }
  Frame(run);
  kit::WriteLine(5, 10, kit::attr::kText, title);
  // Each operation rewrites its data file, adding data the "to" file as well.
  if (!MayRewrite(run.data.Name()) || (to && !MayRewrite(records::DataFileName(*to)))) return;

  // A compress takes the whole file without a question.
  const bool compress = op == records::kCompressData;
  const int first = compress ? 0 : run.item.sortField1;
  const int second = compress ? 0 : run.item.sortField2;
  std::optional<SelectedRecords> selected =
      SelectRecords(run.file, run.data, 2, {first, second, 0});
  if (!selected) return;
  WorkSet& work = selected->work;
  kit::ShowWait();
  const std::vector<WorkingField> fields = WorkingFields(run.file, run.item.settings, to);

  if (op == records::kClearData) {
    ClearWork(work, fields);
  } else if (op == records::kAddDataToEof) {
    const std::string toName = records::DataFileName(*to);
    if (toName == run.data.Name()) {
      // Into its own file: the records are put back first, then the new ones follow them. (The
      // work records stay as they were taken: the file is replaced, never cut.)
      if (ListBack(run.data, work) && !AddToFile(run.data, work, fields)) {
        kit::ShowError(CannotBeWritten(run.data));
      }
      return;
    }
    std::optional<records::DataFile> toFile = records::DataFile::Open(toName);
    if (!toFile) {
      kit::ShowError(CannotBeOpened(toName));
      return;
    }
    if (std::optional<std::string> mismatch = DataFileMismatch(*toFile, *to)) {
      kit::ShowError(*mismatch);
      return;
    }
    if (!AddToFile(*toFile, work, fields)) {
      kit::ShowError(CannotBeWritten(*toFile));
      return;
    }
  } else {
    const CompressOutcome out = CompressWork(
        work, CompressKeyOf(run.file, run.item.sortField1, run.item.sortField2), fields);
    if (out.tooSmall != 0) {
      kit::ShowError(TotalTooLargeMessage(run.file, out.tooSmall));
    } else if (!PutBackCompressed(run.data, work, out)) {
      kit::ShowError(CannotBeWritten(run.data));
    }
    return;
  }
  ListBack(run.data, work);
}

}  // namespace

void RunMaintenanceItem(ItemRun& run) {
  switch (run.item.operation) {
    case records::kSortFile: SortFile(run); break;
    case records::kClearData:
    case records::kAddDataToEof:
    case records::kCompressData: ChangeFile(run); break;
    default: break;
  }
}

}  // namespace runner
