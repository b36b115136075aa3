#include "runner/file_maintenance.h"

#include <algorithm>

namespace runner {
namespace {

// The work records as the compress reads and changes them.
class WorkEdits : public EditableRecords {
 public:
  explicit WorkEdits(WorkSet& work) : work_(work) {}
  records::RecordArray All() const override { return work_.Records(); }
  void Set(size_t i, records::RecordView rec) override { work_.Change(i, rec); }

 private:
  WorkSet& work_;
};

}  // namespace

void SortByKeys(WorkSet& work, const records::DataFileDefinition& def, int first, int second) {
  if (first > 0) SortWork(work.Records(), SortKeyOf(def, first), work.order);
  if (second > 0) SortWork(work.Records(), SortKeyOf(def, second), work.order);
}

void ClearWork(WorkSet& work, const std::vector<WorkingField>& fields) {
  const records::RecordArray all = work.Records();
  for (uint32_t i : work.order.shown) {
    records::DataRecord rec;
    std::copy(all[i].begin(), all[i].end(), rec.begin());
    ClearFields(rec, fields);
    work.Change(i, rec);
  }
}

bool AddToFile(records::DataFile& to, const WorkSet& work, const std::vector<WorkingField>& fields) {
  auto replacement = records::ContentsReplacement::Begin(to.Name());
  if (!replacement) return false;
  replacement->Expect(static_cast<size_t>(to.Count()) + work.Size());
  records::DataFileReader reader(to);
  while (auto rec = reader.Next()) {
    if (!replacement->Append(*rec)) return false;
  }
  if (reader.Failed()) return false;
  const records::RecordArray all = work.Records();
  for (uint32_t i : work.order.shown) {
    if (records::IsDeleted(all[i])) continue;
    if (!replacement->Append(MappedRecord(all[i], fields))) return false;
  }
  return replacement->Commit() && to.Reopen();
}

CompressOutcome CompressWork(WorkSet& work, const CompressKey& key,
                             const std::vector<WorkingField>& fields) {
  WorkEdits edits(work);
  CompressOutcome out = Compress(edits, work.order.shown, key, fields);
  if (out.tooSmall != 0) return out;
  // The records taken are deleted, so that putting the work records back drops them.
  std::vector<bool> kept(work.Records().Size(), false);
  for (uint32_t i : out.kept) kept[i] = true;
  const records::RecordArray all = work.Records();
  for (uint32_t i : work.order.shown) {
    if (kept[i] || records::IsDeleted(all[i])) continue;
    records::DataRecord rec;
    std::copy(all[i].begin(), all[i].end(), rec.begin());
    rec[1] = records::kDeletedByte;
    work.Change(i, rec);
  }
  work.order.shown = out.kept;
  return out;
}

}  // namespace runner
