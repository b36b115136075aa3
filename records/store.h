// Where a data directory keeps its data files' records. By default in the files themselves
// (D1000 beside the definitions); when the directory holds a store setting (LORVEN.DB, a libpq
// connection string), in tables of that PostgreSQL database instead, one table a data file. The
// definitions, programs, settings, help and printouts stay in the directory either way.
//
// Every program reaches a data file's records through DataFile, DataFileReader, DataFileImage and
// ContentsReplacement (data_file.h), which stand on the operations below; each store keeps the
// same promises by its own means:
//
//   files     a write flushed before it counts, a rewrite renamed over the old file, the locks
//             byte ranges of LORVEN.LCK (locks.h);
//   database  a write one committed transaction, a rewrite one transaction that deletes the old
//             records and copies in the new (a reader sees all the old or all the new), the
//             locks the database's advisory locks of the connection, so they meet across every
//             data directory that names the database, and go with the run however it ends.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "records/locks.h"
#include "records/stored_file.h"

namespace records {

class Store {
 public:
  virtual ~Store() = default;
  // A data file by its name; missing, it is made empty when create is true. Nothing when it can
  // be neither opened nor made.
  virtual std::unique_ptr<StoredFile> Open(const std::string& name, bool create) = 0;
  virtual std::unique_ptr<StoredReplacement> Replace(const std::string& name) = 0;
  // The locks of a data file (locks.h): the file, its end, one record.
  virtual std::optional<Lock> TakeFile(const std::string& name, bool alone) = 0;
  virtual std::optional<Lock> TakeFileEnd(const std::string& name) = 0;
  virtual std::optional<Lock> TakeRecord(const std::string& name, int record) = 0;
  // What the user is told of the store's last failure ("DATABASE CANNOT BE REACHED  "); empty
  // when it has none of its own to tell (a file's failure is told by the file's name).
  virtual std::string Failure() const = 0;
  // True for the files' store.
  virtual bool InFiles() const = 0;
};

// The files' store (data_file.cpp).
Store& FileStore();

}  // namespace records
