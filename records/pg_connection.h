// A connection to a PostgreSQL database through libpq, for the data files that live there. Every
// statement goes with its values apart from its text (PQexecParams), so no value is ever read as
// SQL, and a record's bytes travel in binary as they are. The connection string is handed to libpq
// and not kept: a password in it is never stored, and never shown in a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "records/bytes.h"

struct pg_conn;
struct pg_result;

namespace records {

// What the user is shown when the database fails: on the prompt line, in the system's words.
extern const char kDatabaseUnreachable[];  // "DATABASE CANNOT BE REACHED  "
extern const char kDatabaseRefused[];      // "DATABASE REFUSED THE REQUEST  "

// A failure of the database: the prompt line's message, libpq's own text for a command's standard
// error (never holding the password), and the server's SQLSTATE when it gave one ("55P03" a lock
// that could not be had); `reached` is false when the server cannot be reached or the connection
// dropped.
struct PgFailure {
  std::string shown;
  std::string detail;
  std::string state;
  bool reached = false;
};

// A statement's value: text, a number (sent as its text), bytes sent in binary (a bytea), or NULL.
class PgValue {
 public:
  PgValue(std::string text) : data_(std::move(text)) {}
  PgValue(const char* text) : data_(std::string(text)) {}
  PgValue(int64_t number) : data_(std::to_string(number)) {}
  PgValue(int number) : data_(std::to_string(number)) {}
  PgValue(ByteView bytes) : data_(std::string(bytes.begin(), bytes.end())), binary_(true) {}
  static PgValue Null() { return PgValue(); }

  const std::optional<std::string>& Data() const { return data_; }
  bool Binary() const { return binary_; }

 private:
  PgValue() = default;
  std::optional<std::string> data_;
  bool binary_ = false;
};

// The rows a statement gave. Its values come as text, or all in binary when the statement asked
// for that (PgFormat::kBinary); Integer reads a number in either.
class PgResult {
 public:
  explicit PgResult(pg_result* result);
  int Rows() const;
  int Columns() const;
  bool IsNull(int row, int column) const;
  // The value's bytes as the server sent them: a bytea's own bytes in binary, its text otherwise.
  Bytes Value(int row, int column) const;
  std::string Text(int row, int column) const;
  // A smallint, integer or bigint column's value.
  int64_t Integer(int row, int column) const;
  // How many rows an INSERT, UPDATE or DELETE touched.
  int64_t Affected() const;

 private:
  friend class PgConnection;
  std::unique_ptr<pg_result, void (*)(pg_result*)> result_;
};

enum class PgFormat { kText, kBinary };

enum class PgIsolation {
  kReadCommitted,
  // Every statement of the transaction reads the one snapshot taken at its first.
  kRepeatableRead,
};

class PgConnection {
 public:
  // Connects by a libpq connection string ("host=/run/lorven dbname=office"); libpq's password
  // file and environment give what the string leaves out.
  static std::variant<PgConnection, PgFailure> Open(const std::string& connectionString);

  // One statement, its values as $1, $2, ...
  std::variant<PgResult, PgFailure> Exec(const std::string& sql,
                                         const std::vector<PgValue>& values = {},
                                         PgFormat format = PgFormat::kText);

  // Runs `work` in one transaction: committed when it gives no failure, rolled back (nothing of it
  // left) when it gives one or the commit fails. The failure is passed on.
  std::optional<PgFailure> Transaction(
      const std::function<std::optional<PgFailure>(PgConnection&)>& work,
      PgIsolation isolation = PgIsolation::kReadCommitted);

  // COPY ... FROM STDIN: starts it; its data then goes in pieces to CopyPut, and CopyEnd ends it
  // (or, with a failure's text, abandons it: the statement fails and nothing of it stays).
  std::optional<PgFailure> CopyIn(const std::string& sql);
  std::optional<PgFailure> CopyPut(const void* data, size_t bytes);
  std::optional<PgFailure> CopyEnd(const char* abandoned = nullptr);
  // COPY ... TO STDOUT: its data to `take` piece by piece as it comes (a row at a time); `take`
  // returns false to stop reading (the statement is then cut off and fails).
  std::optional<PgFailure> CopyOut(const std::string& sql,
                                   const std::function<bool(const uint8_t*, size_t)>& take);

  // False once the connection has dropped: nothing more can be done on it.
  bool Alive() const;

 private:
  explicit PgConnection(pg_conn* connection);
  PgFailure Failure(const std::string& detail, const std::string& state) const;
  // The failure a statement's result tells (the connection's, when there is no result).
  PgFailure FailureOf(const pg_result* result) const;
  // The failure of the statement that just ended, if it failed.
  std::optional<PgFailure> Finished();
  std::unique_ptr<pg_conn, void (*)(pg_conn*)> connection_;
};

}  // namespace records
