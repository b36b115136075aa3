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

}  // namespace runner
