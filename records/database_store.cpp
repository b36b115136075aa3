#include "records/database_store.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "records/data_file_definition.h"
#include "records/database_views.h"
#include "records/pg_copy.h"

namespace records {
namespace {

// About a megabyte of rows goes to the server at a time.
constexpr size_t kCopyPieceBytes = size_t{1} << 20;

// Only data files reach the database's store (store_setting.cpp).
int NumberOf(const std::string& name) { return DataFileNumber(name).value_or(0); }

// One data file's table, read and written through the run's connection.
class DatabaseFile : public StoredFile {
 public:
  DatabaseFile(DatabaseStore& store, std::string name)
      : store_(store), name_(std::move(name)), table_(TableOf(name_)) {}

  const std::string& Name() const override { return name_; }
  int Descriptor() const override { return -1; }

  int Count() const override {
    const std::optional<std::pair<int, int>> last = Last();
    return last ? last->first : 0;
  }

  long long Size() const override {
    const std::optional<std::pair<int, int>> last = Last();
    if (!last || last->first == 0) return 0;
    return static_cast<long long>(last->first - 1) * kDataRecordLength + last->second;
  }

  std::optional<DataRecord> Read(int n) const override {
    if (n < 1) return std::nullopt;
    PgConnection* c = store_.Connection();
    if (!c) return std::nullopt;
    auto got =
        c->Exec("SELECT record FROM " + table_ + " WHERE number = $1", {n}, PgFormat::kBinary);
    if (auto* failed = std::get_if<PgFailure>(&got)) {
      store_.Failed(*failed);
      return std::nullopt;
    }
    const PgResult& rows = std::get<PgResult>(got);
    if (rows.Rows() != 1) return std::nullopt;
    const Bytes bytes = rows.Value(0, 0);
    DataRecord rec;
    rec.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), rec.size()), rec.begin());
    return rec;
  }

  bool Write(int n, RecordView rec) override {
    PgConnection* c = store_.Connection();
    if (!c) return false;
    bool outOfRange = false;
    const std::optional<PgFailure> failure = c->Transaction([&](PgConnection& t) {
      auto last = t.Exec("SELECT number, octet_length(record) FROM " + table_ +
                         " ORDER BY number DESC LIMIT 1 FOR UPDATE");
      if (auto* failed = std::get_if<PgFailure>(&last)) return std::optional<PgFailure>(*failed);
      const PgResult& rows = std::get<PgResult>(last);
      const int count = rows.Rows() == 1 ? static_cast<int>(rows.Integer(0, 0)) : 0;
      if (n < 1 || n > count + 1) {
        outOfRange = true;
        return std::optional<PgFailure>(PgFailure{});
      }
      const ByteView bytes(rec.data(), rec.size());
      if (n <= count) {
        auto updated =
            t.Exec("UPDATE " + table_ + " SET record = $2 WHERE number = $1", {n, bytes});
        if (auto* failed = std::get_if<PgFailure>(&updated)) {
          return std::optional<PgFailure>(*failed);
        }
        return std::optional<PgFailure>();
      }
      // Appending after a short last record first completes that record with blanks, as a
      // file does.
      if (count > 0 && rows.Integer(0, 1) < static_cast<int64_t>(kDataRecordLength)) {
        auto padded = t.Exec("UPDATE " + table_ + " SET record = record || $2 WHERE number = $1",
                             {count, ByteView(Bytes(kDataRecordLength - rows.Integer(0, 1), ' '))});
        if (auto* failed = std::get_if<PgFailure>(&padded)) {
          return std::optional<PgFailure>(*failed);
        }
      }
      auto added =
          t.Exec("INSERT INTO " + table_ + " (number, record) VALUES ($1, $2)", {n, bytes});
      if (auto* failed = std::get_if<PgFailure>(&added)) return std::optional<PgFailure>(*failed);
      return std::optional<PgFailure>();
    });
    if (!failure) return true;
    if (!outOfRange) store_.Failed(*failure);
    return false;
  }

  bool Reopen() override { return Refresh(); }

  // A table is not replaced under its name, so there is nothing to reopen: it is enough that
  // it is still there.
  bool Refresh() override {
    PgConnection* c = store_.Connection();
    if (!c) return false;
    auto got = c->Exec("SELECT to_regclass($1) IS NOT NULL", {table_});
    if (auto* failed = std::get_if<PgFailure>(&got)) {
      store_.Failed(*failed);
      return false;
    }
    return std::get<PgResult>(got).Text(0, 0) == "t";
  }

  std::optional<int> FirstWith(size_t offset, std::string_view text) const override {
    PgConnection* c = store_.Connection();
    if (!c) return std::nullopt;
    const ByteView bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    auto got = c->Exec(
        "SELECT coalesce(min(number), 0) FROM " + table_ + " WHERE substr(record, $1, $2) = $3",
        {static_cast<int>(offset) + 1, static_cast<int>(text.size()), bytes});
    if (auto* failed = std::get_if<PgFailure>(&got)) {
      store_.Failed(*failed);
      return std::nullopt;
    }
    return static_cast<int>(std::get<PgResult>(got).Integer(0, 0));
  }

  // The whole table as it is at one instant: its last number and its rows read in one snapshot.
  std::optional<DataFileImage> Snapshot() const override {
    PgConnection* c = store_.Connection();
    if (!c) return std::nullopt;
    std::optional<DataFileImage> image;
    const std::optional<PgFailure> failure = c->Transaction(
        [&](PgConnection& t) {
          auto last = t.Exec("SELECT coalesce(max(number), 0) FROM " + table_);
          if (auto* failed = std::get_if<PgFailure>(&last)) {
            return std::optional<PgFailure>(*failed);
          }
          // Room for the records up to the last number, taken as they are filled.
          image = DataFileImage::Room(static_cast<size_t>(std::get<PgResult>(last).Integer(0, 0)));
          if (!image) return std::optional<PgFailure>(PgFailure{});
          CopyReader rows(*image);
          std::optional<PgFailure> copied =
              t.CopyOut("COPY " + table_ + " (number, record) TO STDOUT (FORMAT binary)",
                        [&](const uint8_t* at, size_t bytes) { return rows.Take(at, bytes); });
          // The records are numbered 1 to the last, one each (the key sees to no two of one
          // number): a table that another client left with a gap is not read as records.
          if (!copied && (!rows.Whole() || rows.Rows() != image->Size())) {
            copied = PgFailure{kDatabaseRefused, "not the rows of a data file", "", true};
          }
          return copied;
        },
        PgIsolation::kRepeatableRead);
    if (failure) {
      if (!failure->shown.empty()) store_.Failed(*failure);
      return std::nullopt;
    }
    return image;
  }

 private:
  // The last record's number and length; (0, 0) for an empty table, nothing on a failure.
  std::optional<std::pair<int, int>> Last() const {
    PgConnection* c = store_.Connection();
    if (!c) return std::nullopt;
    auto got = c->Exec("SELECT number, octet_length(record) FROM " + table_ +
                       " ORDER BY number DESC LIMIT 1");
    if (auto* failed = std::get_if<PgFailure>(&got)) {
      store_.Failed(*failed);
      return std::nullopt;
    }
    const PgResult& rows = std::get<PgResult>(got);
    if (rows.Rows() == 0) return std::make_pair(0, 0);
    return std::make_pair(static_cast<int>(rows.Integer(0, 0)),
                          static_cast<int>(rows.Integer(0, 1)));
  }

  DatabaseStore& store_;
  std::string name_;
  std::string table_;
};

// A rewrite: one transaction on a connection of its own that deletes the table's records and
// copies the new ones in as they come. Until it commits, every other reader sees the old
// records; dropped, or failed, it rolls back and leaves nothing.
class DatabaseContents : public StoredReplacement {
 public:
  static std::unique_ptr<DatabaseContents> Begin(DatabaseStore& store, const std::string& name) {
    std::optional<PgConnection> c = store.NewConnection();
    if (!c) return nullptr;
    const std::string table = TableOf(name);
    std::optional<PgFailure> failure;
    for (const std::string& sql :
         {std::string("BEGIN"),
          // No statement of a rewrite waits long for what another client of the database holds.
          std::string("SET LOCAL lock_timeout = '10s'")}) {
      auto done = c->Exec(sql);
      if (auto* failed = std::get_if<PgFailure>(&done)) failure = *failed;
      if (failure) break;
    }
    if (!failure) failure = MakeTable(*c, name);
    if (!failure) {
      auto done = c->Exec("DELETE FROM " + table);
      if (auto* failed = std::get_if<PgFailure>(&done)) failure = *failed;
    }
    if (!failure)
      failure = c->CopyIn("COPY " + table + " (number, record) FROM STDIN (FORMAT binary)");
    if (failure) {
      store.Failed(*failure);
      return nullptr;
    }
    return std::unique_ptr<DatabaseContents>(new DatabaseContents(store, std::move(*c), name));
  }

  ~DatabaseContents() override {
    // Not committed: the copy is abandoned and the transaction rolled back (a connection that
    // dropped rolled back on the server already).
    if (!done_) {
      connection_.CopyEnd("the rewrite was abandoned");
      connection_.Exec("ROLLBACK");
    }
  }

  void Expect(size_t) override {}

  bool Append(RecordView rec) override { return Row(rec); }

  bool AppendInPlace(const uint8_t* records, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      if (!Append(RecordView(records + i * kDataRecordLength, kDataRecordLength))) return false;
    }
    return true;
  }

  bool AppendLast(ByteView bytes) override {
    if (bytes.empty() || bytes.size() > kDataRecordLength || !Row(bytes)) return false;
    ended_ = true;
    return true;
  }

  int Written() const override { return written_; }

  bool Commit() override {
    if (failed_ || done_) return false;
    rows_.End();
    if (!Send()) return false;
    done_ = true;
    std::optional<PgFailure> failure = connection_.CopyEnd();
    // The view of the table changes with its records; one that cannot be made is no failure of
    // the rewrite.
    if (!failure) MakeView(connection_, name_);
    if (!failure) {
      auto committed = connection_.Exec("COMMIT");
      if (auto* failed = std::get_if<PgFailure>(&committed)) failure = *failed;
    }
    if (failure) {
      connection_.Exec("ROLLBACK");
      store_.Failed(*failure);
      return false;
    }
    return true;
  }

 private:
  DatabaseContents(DatabaseStore& store, PgConnection connection, std::string name)
      : store_(store), connection_(std::move(connection)), name_(std::move(name)) {}

  // One row of the copy: the next number, the record's bytes.
  bool Row(ByteView rec) {
    if (failed_ || done_ || ended_) return false;
    rows_.Row(static_cast<uint32_t>(++written_), rec);
    return rows_.Size() < kCopyPieceBytes || Send();
  }

  bool Send() {
    if (const std::optional<PgFailure> failure = connection_.CopyPut(rows_.Data(), rows_.Size())) {
      failed_ = true;
      store_.Failed(*failure);
      return false;
    }
    rows_.Sent();
    return true;
  }

  DatabaseStore& store_;
  PgConnection connection_;
  std::string name_;
  CopyWriter rows_;
  int written_ = 0;
  bool failed_ = false;
  bool done_ = false;
  bool ended_ = false;  // the last record is in
};

}  // namespace

std::string TableOf(const std::string& name) {
  return "\"d" + std::to_string(NumberOf(name)) + "\"";
}

std::optional<PgFailure> MakeTable(PgConnection& connection, const std::string& name) {
  const std::string sql = "CREATE TABLE IF NOT EXISTS " + TableOf(name) +
                          " (number integer PRIMARY KEY CHECK (number > 0),"
                          " record bytea NOT NULL CHECK (octet_length(record) BETWEEN 1 AND 240))";
  auto done = connection.Exec(sql);
  if (auto* failed = std::get_if<PgFailure>(&done)) return *failed;
  return std::nullopt;
}

namespace {

// MakeTable in a transaction of its own, with the table's view when the table is made.
std::optional<PgFailure> MakeMissingTable(PgConnection& connection, const std::string& name) {
  auto there = connection.Exec("SELECT to_regclass($1) IS NOT NULL", {TableOf(name)});
  if (auto* failed = std::get_if<PgFailure>(&there)) return *failed;
  if (std::get<PgResult>(there).Text(0, 0) == "t") return std::nullopt;
  return connection.Transaction([&](PgConnection& t) {
    std::optional<PgFailure> failure = MakeTable(t, name);
    // A view that cannot be made is no failure of the table's.
    if (!failure) MakeView(t, name);
    return failure;
  });
}

}  // namespace

DatabaseStore::DatabaseStore(std::string connectionString)
    : connectionString_(std::move(connectionString)) {}

void DatabaseStore::Failed(const PgFailure& failure) {
  failure_ = failure.shown.empty() ? kDatabaseRefused : failure.shown;
}

PgConnection* DatabaseStore::Connection() {
  // Each thing asked of the store begins afresh: only its own failure is told.
  Cleared();
  if (connection_ && connection_->Alive()) return &*connection_;
  // A connection that dropped took its locks with it.
  connection_.reset();
  held_.clear();
  std::optional<PgConnection> made = NewConnection();
  if (!made) return nullptr;
  connection_ = std::move(made);
  ++generation_;
  return &*connection_;
}

std::optional<PgConnection> DatabaseStore::NewConnection() {
  auto opened = PgConnection::Open(connectionString_);
  if (auto* failed = std::get_if<PgFailure>(&opened)) {
    Failed(*failed);
    return std::nullopt;
  }
  return std::move(std::get<PgConnection>(opened));
}

std::unique_ptr<StoredFile> DatabaseStore::Open(const std::string& name, bool create) {
  PgConnection* c = Connection();
  if (!c) return nullptr;
  auto file = std::make_unique<DatabaseFile>(*this, name);
  if (create) {
    // Two runs making one table at once: the one that loses tries again and finds it made.
    std::optional<PgFailure> failure = MakeMissingTable(*c, name);
    if (failure && failure->reached) failure = MakeMissingTable(*c, name);
    if (failure) {
      Failed(*failure);
      return nullptr;
    }
    return file;
  }
  if (!file->Refresh()) return nullptr;
  return file;
}

std::unique_ptr<StoredReplacement> DatabaseStore::Replace(const std::string& name) {
  Cleared();
  return DatabaseContents::Begin(*this, name);
}

std::optional<Lock> DatabaseStore::Take(LockKey key, bool alone) {
  // First the connection, made again when it dropped (which forgets what the old one held), so
  // that nothing is counted as held on a connection that is gone.
  PgConnection* c = Connection();
  if (!c) return std::nullopt;
  if (auto at = held_.find(key); at != held_.end()) {
    // This run holds it already: shared beside shared, as another run would be.
    if (alone || at->second.alone) return std::nullopt;
    ++at->second.shared;
  } else {
    auto got = c->Exec(alone ? "SELECT pg_try_advisory_lock($1, $2)"
                             : "SELECT pg_try_advisory_lock_shared($1, $2)",
                       {key.first, key.second});
    if (auto* failed = std::get_if<PgFailure>(&got)) {
      Failed(*failed);
      return std::nullopt;
    }
    if (std::get<PgResult>(got).Text(0, 0) != "t") return std::nullopt;
    held_[key] = alone ? Holding{0, true} : Holding{1, false};
  }
  const long generation = generation_;
  return Lock([this, key, alone, generation] { Let(key, alone, generation); });
}

void DatabaseStore::Let(LockKey key, bool alone, long generation) {
  // A lock of a connection that has dropped went with it.
  if (generation != generation_ || !connection_) return;
  auto at = held_.find(key);
  if (at == held_.end()) return;
  Holding& holding = at->second;
  if (!alone && holding.shared > 1) {
    --holding.shared;
    return;
  }
  held_.erase(at);
  if (!connection_->Alive()) return;
  connection_->Exec(
      alone ? "SELECT pg_advisory_unlock($1, $2)" : "SELECT pg_advisory_unlock_shared($1, $2)",
      {key.first, key.second});
}

std::optional<Lock> DatabaseStore::TakeFile(const std::string& name, bool alone) {
  return Take({NumberOf(name), 0}, alone);
}

std::optional<Lock> DatabaseStore::TakeFileEnd(const std::string& name) {
  return Take({NumberOf(name), -1}, true);
}

std::optional<Lock> DatabaseStore::TakeRecord(const std::string& name, int record) {
  return Take({NumberOf(name), record}, true);
}

}  // namespace records
