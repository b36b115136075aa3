#include "driver/stored_data.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "records/record_file.h"
#include "records/text.h"

namespace driver {

std::string ErrnoReason() {
  return errno ? std::string(": ") + std::strerror(errno) : std::string();
}

std::string FailureReason(const records::Store& store) {
  const std::string failure = store.Failure();
  if (failure.empty()) return ErrnoReason();
  return ": " + std::string(records::TrimBlanks(failure));
}

std::variant<std::optional<records::DataFile>, Unopened> OpenData(records::Store& store,
                                                                  const std::string& dataFile) {
  if (store.InFiles() && !records::FileExists(dataFile)) return std::nullopt;
  errno = 0;
  std::unique_ptr<records::StoredFile> stored = store.Open(dataFile, false);
  if (stored) return records::DataFile(std::move(stored));
  // A database tells a missing table from one it could not look for.
  if (!store.InFiles() && store.Failure().empty()) return std::nullopt;
  return Unopened{FailureReason(store)};
}

}  // namespace driver
