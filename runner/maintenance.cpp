// A maintenance item: its data file sorted, fields cleared, records added to the end of another
// file through a field map, or groups compressed, without a data entry screen. The records are
// taken as work records, processed (file_maintenance.h), and the files written back whole.
#include <string>

#include "kit/attributes.h"
#include "kit/frame.h"
#include "kit/messages.h"
#include "kit/pass.h"
#include "kit/screen.h"
#include "records/program_item.h"
#include "records/text.h"
#include "runner/file_locks.h"
#include "runner/file_maintenance.h"
#include "runner/item_loop.h"
#include "runner/item_run.h"
#include "runner/program_compile.h"
#include "runner/screen_rules.h"
#include "runner/select_records.h"

namespace runner {
namespace {

// The shares of an item's pass that its stages take, by what they cost: writing a file includes
// its flush.
constexpr int kTakeWeight = 1;
constexpr int kSortWeight = 2;
constexpr int kChangeWeight = 1;
constexpr int kWriteWeight = 2;

void Frame(const ItemRun& run) {
  kit::FrameScreen(run.settings.companyName.text(), kit::attr::kText);
}

void SortFile(ItemRun& run) {
  kit::ShowWait();
  Frame(run);
  kit::WriteLine(10, 10, kit::attr::kText,
                 "File " + std::string(records::TrimBlanks(run.file.name.text())) + " is sorted");
  if (!MayRewrite(run.data.Name())) return;
  const std::optional<HeldFiles> alone = HoldFile(run.data, true);
  if (!alone) return;
  kit::Pass pass{kTakeWeight, kSortWeight, kWriteWeight};
  std::optional<WorkSet> work = TakeRecords(run.data, WholeFile(), &pass);
  if (!work) return;
  if (!SortByKeys(*work, run.file, run.item.sortField1, run.item.sortField2, &pass)) {
    kit::ShowError(kCancelled);
    return;
  }
  ListBack(run.data, *work, &pass);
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
  // And holds them alone until they are written.
  const std::optional<HeldFiles> alone =
      to ? HoldFilesAlone(run.data, records::DataFileName(*to)) : HoldFile(run.data, true);
  if (!alone) return;

  // A compress takes the whole file without a question.
  const bool compress = op == records::kCompressData;
  const int first = compress ? 0 : run.item.sortField1;
  const int second = compress ? 0 : run.item.sortField2;
  // Taking the records, changing them (adding them to the other file), writing the file.
  // (A clear changes the records as they are written back.)
  const int middle = op == records::kAddDataToEof ? kWriteWeight
                     : op == records::kClearData  ? 0
                                                  : kChangeWeight;
  std::optional<SelectedRecords> selected =
      SelectRecords(run.file, run.data, 2, {first, second, 0}, {kTakeWeight, middle, kWriteWeight});
  if (!selected) return;
  WorkSet& work = selected->work;
  kit::Pass& pass = *selected->pass;
  const std::vector<WorkingField> fields = WorkingFields(run.file, run.item.settings, to);

  if (op == records::kClearData) {
    ClearWork(work, fields, &pass);
  } else if (op == records::kAddDataToEof) {
    const std::string toName = records::DataFileName(*to);
    if (toName == run.data.Name()) {
      // Into its own file: the records are put back first, then the new ones follow them. (The
      // work records stay as they were taken: the file is replaced, never cut.) Once the first
      // is written, the pass goes on to its end.
      pass.NextStage();
      if (ListBack(run.data, work, &pass) && !AddToFile(run.data, work, fields, &pass)) {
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
    if (!AddToFile(*toFile, work, fields, &pass)) {
      kit::ShowError(FailureMessage(&pass, CannotBeWritten(*toFile)));
      return;
    }
  } else {
    const CompressOutcome out = CompressWork(
        work, CompressKeyOf(run.file, run.item.sortField1, run.item.sortField2), fields, &pass);
    if (out.cancelled) {
      kit::ShowError(kCancelled);
    } else if (out.tooSmall != 0) {
      kit::ShowError(TotalTooLargeMessage(run.file, out.tooSmall));
    } else if (!PutBackCompressed(run.data, work, out, &pass)) {
      kit::ShowError(FailureMessage(&pass, CannotBeWritten(run.data)));
    }
    return;
  }
  ListBack(run.data, work, &pass);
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
