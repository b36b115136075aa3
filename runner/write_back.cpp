#include "runner/write_back.h"

namespace runner {

bool WriteBack(records::DataFile& file, const Selection& selection, const WorkRecords& work,
               const std::vector<uint32_t>& order) {
  auto replacement = records::ContentsReplacement::Begin(file.Name());
  if (!replacement) return false;
  replacement->Expect(work.Size() + (selection.wholeFile ? 0 : static_cast<size_t>(file.Count())));
  if (!selection.wholeFile) {
    records::DataFileReader reader(file);
    if (!SplitRecords(reader, selection, nullptr, &*replacement).ok) return false;
  }
  return PutRecords(work, order, *replacement) && replacement->Commit() && file.Reopen();
}

namespace {

// The records of an image handed to a replacement a run at a time: records that lie side by
// side in the image and follow each other in the new contents are written from where they lie,
// without a copy. Deleted records are left out.
class ImageRuns {
 public:
  ImageRuns(const records::DataFileImage& image, records::ContentsReplacement& out)
      : image_(image), out_(out) {}

  bool Add(uint32_t i) {
    if (i >= image_.Size() || records::IsDeleted(image_[i])) return true;
    // A run is cut now and then, so that a long one shows its progress as it is written.
    if (count_ > 0 && i == first_ + count_ && count_ < kLongestRun) {
      ++count_;
      return true;
    }
    const bool ok = Finish();
    first_ = i;
    count_ = 1;
    return ok;
  }
  bool Finish() {
    const bool ok = count_ == 0 || out_.AppendInPlace(image_[first_].data(), count_);
    count_ = 0;
    return ok;
  }

 private:
  static constexpr size_t kLongestRun = 65536;
  const records::DataFileImage& image_;
  records::ContentsReplacement& out_;
  uint32_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace

bool WriteBack(records::DataFile& file, const records::DataFileImage& image, const WorkOrder& order,
               const RecordChange& change, kit::Pass* pass) {
  auto replacement = records::ContentsReplacement::Begin(file.Name());
  if (!replacement) return false;
  replacement->Expect(image.Size());
  std::vector<bool> inOrder(image.Size(), false);
  for (const std::vector<uint32_t>* part : {&order.shown, &order.leftOut}) {
    for (uint32_t i : *part) {
      if (i < image.Size()) inOrder[i] = true;
    }
  }
  // The image stays in place until the replacement is committed.
  ImageRuns runs(image, *replacement);
  bool ok = true;
  const size_t steps = image.Size() + order.shown.size() + order.leftOut.size();
  // The records are read in file order here, each one for its deleted mark and then copied:
  // asked for early, across the pages that the processor does not read ahead into.
  constexpr uint32_t kFileAhead = 16;
  const records::RecordArray all = image.Records();
  for (uint32_t i = 0; ok && i < image.Size(); ++i) {
    if (i + kFileAhead < image.Size() && !inOrder[i + kFileAhead]) all.Prefetch(i + kFileAhead);
    if (!inOrder[i]) ok = runs.Add(i);
    ok = ok && kit::PassAt(pass, i, steps);
  }
  // The order is at random after a sort: ask early for the records coming, each read for its
  // deleted mark and then copied whole.
  constexpr size_t kAhead = 12;
  size_t done = image.Size();  // of the steps, for the pass
  auto put = [&](const std::vector<uint32_t>& part, const RecordChange& changed) {
    for (size_t k = 0; ok && k < part.size(); ++k) {
      ok = kit::PassAt(pass, done + k, steps);
      if (!ok) break;
      if (k + kAhead < part.size()) all.Prefetch(part[k + kAhead]);
      const uint32_t i = part[k];
      if (!changed || i >= image.Size()) {
        ok = runs.Add(i);
        continue;
      }
      records::DataRecord rec = image.Get(i);
      changed(rec);
      ok = runs.Finish() && (records::IsDeleted(rec) || replacement->Append(rec));
    }
  };
  put(order.shown, change);
  done += order.shown.size();
  put(order.leftOut, {});
  if (!ok || !runs.Finish()) return false;
  if (pass != nullptr) pass->Commit();
  return replacement->Commit() && file.Reopen();
}

}  // namespace runner
