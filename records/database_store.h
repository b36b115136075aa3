// The store of a data directory whose data files' records live in a PostgreSQL database
// (store.h). Data file "D1000" is the table d1000:
//
//   number  integer, the record's number from 1 (its primary key)
//   record  bytea, the record's 240 bytes exactly as a data file holds them, deleted mark and
//           spare byte included (a short last record, as a file may end in one, keeps its length)
//
// A run keeps one connection for reading, single writes and its locks; a rewrite has a
// connection of its own for its one transaction, so that the run can go on reading the old
// records while the new ones go in. A connection that dropped is made again by the next thing
// asked of the store; what the old one held (its locks) went with it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "records/pg_connection.h"
#include "records/store.h"

namespace records {

class DatabaseStore : public Store {
 public:
  // The store that `connectionString` names; nothing is connected until it is needed.
  explicit DatabaseStore(std::string connectionString);

  std::unique_ptr<StoredFile> Open(const std::string& name, bool create) override;
  std::unique_ptr<StoredReplacement> Replace(const std::string& name) override;
  std::optional<Lock> TakeFile(const std::string& name, bool alone) override;
  std::optional<Lock> TakeFileEnd(const std::string& name) override;
  std::optional<Lock> TakeRecord(const std::string& name, int record) override;
  std::string Failure() const override { return failure_; }
  bool InFiles() const override { return false; }

  // The run's connection, connected (again) when it is not; nothing when the database cannot be
  // reached (Failure() tells).
  PgConnection* Connection();
  // A new connection of its own (a rewrite's).
  std::optional<PgConnection> NewConnection();
  // Notes a failure for the user; Cleared() forgets it as the next thing begins.
  void Failed(const PgFailure& failure);
  void Cleared() { failure_.clear(); }

  const std::string& ConnectionString() const { return connectionString_; }

 private:
  // An advisory lock of the connection: (data file's number, 0 the file / -1 its end / record).
  using LockKey = std::pair<int, int>;
  struct Holding {
    int shared = 0;
    bool alone = false;
  };
  std::optional<Lock> Take(LockKey key, bool alone);
  void Let(LockKey key, bool alone, long generation);

  std::string connectionString_;
  std::optional<PgConnection> connection_;
  long generation_ = 0;  // counts connections made: a lock of an earlier one went with it
  std::string failure_;
  // What this run holds: its locks meet one another as another run's would (the database lets
  // one connection take a lock again, shared or alone, however it holds it).
  std::map<LockKey, Holding> held_;
};

// The table of data file `name` ("D1000" -> "d1000"), quoted for SQL.
std::string TableOf(const std::string& name);

// Makes the table of data file `name` when it is missing.
std::optional<PgFailure> MakeTable(PgConnection& connection, const std::string& name);

}  // namespace records
