#include "runner/select_records.h"

#include <utility>

#include "kit/messages.h"
#include "records/store_setting.h"
#include "runner/selection_screen.h"
#include "runner/write_back.h"

namespace runner {

const char kCancelled[] = "CANCELLED - FILE NOT CHANGED  ";

std::optional<WorkSet> WorkSet::Take(const records::DataFile& data, const Selection& selection,
                                     kit::Pass* pass) {
  std::optional<records::DataFileImage> image = records::DataFileImage::Of(data);
  if (!image) return std::nullopt;
  WorkSet work(std::move(*image));
  work.order.shown = SelectedIndices(work.image_, selection, pass);
  if (pass == nullptr) return work;
  if (pass->Cancelled()) return std::nullopt;
  pass->NextStage();
  return work;
}

void WorkSet::Change(size_t index, records::RecordView rec) {
  image_.Set(index, rec);
  changed_ = true;
}

void WorkSet::ChangeAsPutBack(RecordChange change) {
  putBackChange_ = std::move(change);
  changed_ = changed_ || !order.shown.empty();
}

bool WorkSet::ChangeInFile(records::DataFile& data, size_t index, records::RecordView rec) {
  if (!data.Write(static_cast<int>(index) + 1, rec)) return false;
  image_.Set(index, rec);
  return true;
}

bool WorkSet::PutBackChangesFile() const {
  if (changed_) return true;
  // Unchanged, the new version is the old one exactly when the records taken are the last ones
  // of the file, in file order, and no record before them is deleted.
  const size_t n = image_.Size();
  const size_t first = n - (order.shown.size() + order.leftOut.size());
  size_t at = first;
  for (const std::vector<uint32_t>* part : {&order.shown, &order.leftOut}) {
    for (uint32_t i : *part) {
      if (i != at++) return true;
    }
  }
  for (size_t i = 0; i < first; ++i) {
    if (records::IsDeleted(image_[i])) return true;
  }
  return false;
}

std::optional<WorkSet> TakeRecords(const records::DataFile& data, const Selection& selection,
                                   kit::Pass* pass) {
  if (pass == nullptr) kit::ShowWait();
  std::optional<WorkSet> work = WorkSet::Take(data, selection, pass);
  if (!work) kit::ShowError(FailureMessage(pass, CannotBeRead(data)));
  return work;
}

std::optional<SelectedRecords> SelectRecords(const records::DataFileDefinition& def,
                                             const records::DataFile& data, int count,
                                             const std::array<int, kMaxCriteria>& fields,
                                             std::initializer_list<int> stages) {
  std::optional<Selection> selection = AskSelectionOnScreen(def, count, fields);
  if (!selection) return std::nullopt;
  auto pass = std::make_unique<kit::Pass>(stages);
  std::optional<WorkSet> work = TakeRecords(data, *selection, pass.get());
  if (!work) return std::nullopt;
  return SelectedRecords{std::move(*selection), std::move(*work), std::move(pass)};
}

bool ListBack(records::DataFile& data, const WorkSet& work, kit::Pass* pass) {
  if (!work.PutBackChangesFile()) return true;
  if (!work.HoldsChanges() && !records::MayReplace(data.Name())) return true;
  std::optional<kit::Pass> own;
  if (pass == nullptr) pass = &own.emplace();
  // The image is the file as it was taken, with the changes: the records not in the order are
  // the ones the selection did not take.
  if (WriteBack(data, work.Image(), work.order, work.PutBackChange(), pass)) return true;
  kit::ShowError(FailureMessage(pass, CannotBeWritten(data)));
  return false;
}

bool MayRewrite(const std::string& name) {
  if (records::MayReplace(name)) return true;
  kit::ShowError(CannotBeWritten(name));
  return false;
}

std::string FailureMessage(const kit::Pass* pass, const std::string& cannot) {
  return pass != nullptr && pass->Cancelled() ? kCancelled : cannot;
}

// A store that failed of its own (a database that cannot be reached) tells that; a file's
// failure is told by the file's name.
std::string CannotBeWritten(const std::string& name) {
  return records::StoreFailureOr(name, name + " CANNOT BE WRITTEN  ");
}

std::string CannotBeWritten(const records::DataFile& data) { return CannotBeWritten(data.Name()); }

std::string CannotBeRead(const records::DataFile& data) {
  return records::StoreFailureOr(data.Name(), data.Name() + " CANNOT BE READ  ");
}

std::string CannotBeOpened(const std::string& dataName) {
  return records::StoreFailureOr(dataName, dataName + " CANNOT BE OPENED  ");
}

}  // namespace runner
