#include "runner/write_back.h"

namespace runner {

bool WriteBack(records::DataFile& file, const Selection& selection, const WorkRecords& work,
               const std::vector<uint32_t>& order) {
  auto replacement = records::ContentsReplacement::Begin(file.Name());
  if (!replacement) return false;
  if (!selection.wholeFile) {
    records::DataFileReader reader(file);
    if (!SplitRecords(reader, selection, nullptr, &*replacement).ok) return false;
  }
  for (uint32_t i : order) {
    if (i >= work.Size()) continue;
    if (!records::IsDeleted(work[i]) && !replacement->Append(work[i])) return false;
  }
  return replacement->Commit() && file.Reopen();
}

}  // namespace runner
