// Which store keeps a data file's records: the one the store setting of its directory names, or
// the files (store.h); and a data file's locks, taken in that store.
#pragma once

#include <optional>
#include <string>

#include "records/locks.h"
#include "records/store.h"

namespace records {

// The store setting's file in a data directory: one libpq connection string (its first line that
// is not blank). No password belongs in it: libpq's password file and environment give that.
constexpr const char* kStoreSettingName = "LORVEN.DB";

// The store of the data file `name` (a name in the current directory, or a path): the store that
// the setting in its directory names, or the files. A setting that cannot be read gives a store
// that refuses everything, never the files: records must not go where the directory does not
// keep them.
Store& StoreOf(const std::string& name);

// A data file's locks, taken where its store keeps its records: the bytes of LORVEN.LCK for the
// files, the database's own locks for a database (locks.h).
std::optional<Lock> TakeFile(const std::string& dataFileName, bool alone);
std::optional<Lock> TakeFileEnd(const std::string& dataFileName);
std::optional<Lock> TakeRecord(const std::string& dataFileName, int record);

// What a run is told when something of data file `name` failed: the store's own failure when
// that was why ("DATABASE CANNOT BE REACHED  "), else `otherwise` (the file's name and what
// failed, or that another user holds a lock).
std::string StoreFailureOr(const std::string& name, const std::string& otherwise);

}  // namespace records
