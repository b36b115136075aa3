#include "runner/file_locks.h"

#include <algorithm>

#include "kit/messages.h"
#include "runner/select_records.h"

namespace runner {
namespace {

std::optional<HeldFiles> Hold(records::DataFile& data, std::vector<std::string> names, bool alone) {
  // In the order of the lock scheme, so that no two runs ever wait on each other.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return records::FileRegion(a) < records::FileRegion(b);
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  HeldFiles held;
  for (const std::string& name : names) {
    std::optional<records::Lock> lock = records::TakeFile(name, alone);
    if (!lock) {
      kit::ShowError(records::StoreFailureOr(name, records::kFileInUse));
      return std::nullopt;
    }
    held.push_back(std::move(*lock));
  }
  if (!data.Refresh()) {
    kit::ShowError(CannotBeOpened(data.Name()));
    return std::nullopt;
  }
  return held;
}

}  // namespace

std::optional<HeldFiles> HoldFile(records::DataFile& data, bool alone) {
  return Hold(data, {data.Name()}, alone);
}

std::optional<HeldFiles> HoldFilesAlone(records::DataFile& data, const std::string& other) {
  return Hold(data, {data.Name(), other}, true);
}

}  // namespace runner
