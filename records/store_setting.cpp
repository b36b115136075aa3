#include "records/store_setting.h"

#include <cerrno>
#include <map>
#include <mutex>

#include "records/data_file_definition.h"
#include "records/database_store.h"
#include "records/file_io.h"
#include "records/pg_connection.h"

namespace records {
namespace {

// A store setting that is there but cannot be read: nothing is opened anywhere.
class RefusingStore : public Store {
 public:
  std::unique_ptr<StoredFile> Open(const std::string&, bool) override { return nullptr; }
  std::unique_ptr<StoredReplacement> Replace(const std::string&) override { return nullptr; }
  std::optional<Lock> TakeFile(const std::string&, bool) override { return std::nullopt; }
  std::optional<Lock> TakeFileEnd(const std::string&) override { return std::nullopt; }
  std::optional<Lock> TakeRecord(const std::string&, int) override { return std::nullopt; }
  std::string Failure() const override { return kDatabaseUnreachable; }
  bool InFiles() const override { return false; }
};

// The setting's connection string: its first line that is not blank, without the blanks around
// it. Nothing when the directory has no setting; an empty string when it has one that cannot be
// read or says nothing.
std::optional<std::string> SettingIn(const std::string& directory) {
  const std::optional<Bytes> bytes = ReadWholeFile(directory + "/" + kStoreSettingName);
  if (!bytes) {
    if (errno == ENOENT) return std::nullopt;
    return std::string();
  }
  const std::string text(bytes->begin(), bytes->end());
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos) {
      const size_t last = line.find_last_not_of(" \t\r");
      return line.substr(first, last - first + 1);
    }
    at = end + 1;
  }
  return std::string();
}

}  // namespace

Store& StoreOf(const std::string& name) {
  // Only a user's data file goes where the setting says: every other file (the runner's
  // scratch files among them) stays a file whatever the store.
  if (!DataFileNumber(name)) return FileStore();
  const std::optional<std::string> setting = SettingIn(DirectoryOf(name));
  if (!setting) return FileStore();
  static RefusingStore refusing;
  if (setting->empty()) return refusing;
  // One store a database for the whole run, whichever directory names it.
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<DatabaseStore>> stores;
  const std::lock_guard<std::mutex> held(guard);
  std::unique_ptr<DatabaseStore>& store = stores[*setting];
  if (!store) store = std::make_unique<DatabaseStore>(*setting);
  return *store;
}

std::optional<Lock> TakeFile(const std::string& dataFileName, bool alone) {
  return StoreOf(dataFileName).TakeFile(dataFileName, alone);
}

std::optional<Lock> TakeFileEnd(const std::string& dataFileName) {
  return StoreOf(dataFileName).TakeFileEnd(dataFileName);
}

std::optional<Lock> TakeRecord(const std::string& dataFileName, int record) {
  return StoreOf(dataFileName).TakeRecord(dataFileName, record);
}

std::string StoreFailureOr(const std::string& name, const std::string& otherwise) {
  const std::string failure = StoreOf(name).Failure();
  return failure.empty() ? otherwise : failure;
}

}  // namespace records
