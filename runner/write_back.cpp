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

bool WriteBack(records::DataFile& file, const records::DataFileImage& image,
               const std::vector<uint32_t>& order) {
  auto replacement = records::ContentsReplacement::Begin(file.Name());
  if (!replacement) return false;
  replacement->Expect(image.Size());
  std::vector<bool> inOrder(image.Size(), false);
  for (uint32_t i : order) {
    if (i < image.Size()) inOrder[i] = true;
  }
  std::vector<uint32_t> others;
  for (uint32_t i = 0; i < image.Size(); ++i) {
    if (!inOrder[i]) others.push_back(i);
  }
  return PutRecords(image, others, *replacement) && PutRecords(image, order, *replacement) &&
         replacement->Commit() && file.Reopen();
}

}  // namespace runner
