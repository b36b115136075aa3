#include "records/pg_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace records {

const char kDatabaseUnreachable[] = "DATABASE CANNOT BE REACHED  ";
const char kDatabaseRefused[] = "DATABASE REFUSED THE REQUEST  ";

namespace {

// libpq's messages end in a line feed, and some run over several lines.
std::string OneLine(const char* message) {
  std::string text = message ? message : "";
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool MentionsPassword(const std::string& connectionString) {
  std::string lower = connectionString;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A URI's password comes after the user's name and a colon, before the host: "user:secret@".
  const size_t at = lower.find('@');
  return lower.find("password") != std::string::npos ||
         (at != std::string::npos && lower.find(':', lower.find("//") + 3) < at);
}

// libpq's text on a failed connection, with the string's password (if any) blotted out: a string
// that libpq cannot take apart is quoted back in pieces, so when it holds a password its text is
// not shown at all.
std::string WithoutPassword(const std::string& connectionString, std::string detail) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &parseError);
  if (!options) {
    PQfreemem(parseError);
    if (MentionsPassword(connectionString)) {
      return "the connection string cannot be read (not shown: it holds a password)";
    }
    return detail;
  }
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::string(o->keyword) != "password" || !o->val || !*o->val) continue;
    const std::string password = o->val;
    for (size_t at = detail.find(password); at != std::string::npos;
         at = detail.find(password, at)) {
      detail.replace(at, password.size(), "********");
    }
  }
  PQconninfoFree(options);
  return detail;
}

}  // namespace

PgResult::PgResult(pg_result* result) : result_(result, PQclear) {}

int PgResult::Rows() const { return PQntuples(result_.get()); }

int PgResult::Columns() const { return PQnfields(result_.get()); }

bool PgResult::IsNull(int row, int column) const {
  return PQgetisnull(result_.get(), row, column) != 0;
}

Bytes PgResult::Value(int row, int column) const {
  const auto* p = reinterpret_cast<const uint8_t*>(PQgetvalue(result_.get(), row, column));
  return Bytes(p, p + PQgetlength(result_.get(), row, column));
}

std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<size_t>(PQgetlength(result_.get(), row, column)));
}

int64_t PgResult::Integer(int row, int column) const {
  if (PQfformat(result_.get(), column) == 0) {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
  }
  // Binary: the number's bytes, most significant first, as wide as its type.
  const Bytes bytes = Value(row, column);
  uint64_t u = 0;
  for (uint8_t b : bytes) u = (u << 8) | b;
  const size_t bits = bytes.size() * 8;
  if (bits > 0 && bits < 64 && (u >> (bits - 1)) != 0) u |= ~uint64_t{0} << bits;
  return static_cast<int64_t>(u);
}

int64_t PgResult::Affected() const { return std::strtoll(PQcmdTuples(result_.get()), nullptr, 10); }

PgConnection::PgConnection(pg_conn* connection) : connection_(connection, PQfinish) {}

std::variant<PgConnection, PgFailure> PgConnection::Open(const std::string& connectionString) {
  PgConnection c(PQconnectdb(connectionString.c_str()));
  if (!c.connection_) return PgFailure{kDatabaseUnreachable, "out of memory", "", false};
  if (PQstatus(c.connection_.get()) != CONNECTION_OK) {
    return c.Failure(
        WithoutPassword(connectionString, OneLine(PQerrorMessage(c.connection_.get()))), "");
  }
  // The server's notices ("table does not exist, skipping") would land on the screen.
  PQsetNoticeProcessor(
      c.connection_.get(), [](void*, const char*) {}, nullptr);
  return c;
}

PgFailure PgConnection::Failure(const std::string& detail, const std::string& state) const {
  const bool reached = PQstatus(connection_.get()) == CONNECTION_OK;
  return PgFailure{reached ? kDatabaseRefused : kDatabaseUnreachable, detail, state, reached};
}

std::variant<PgResult, PgFailure> PgConnection::Exec(const std::string& sql,
                                                     const std::vector<PgValue>& values,
                                                     PgFormat format) {
  std::vector<const char*> data;
  std::vector<int> lengths, formats;
  for (const PgValue& v : values) {
    data.push_back(v.Data() ? v.Data()->data() : nullptr);
    lengths.push_back(v.Data() ? static_cast<int>(v.Data()->size()) : 0);
    formats.push_back(v.Binary() ? 1 : 0);
  }
  PgResult result(PQexecParams(connection_.get(), sql.c_str(), static_cast<int>(values.size()),
                               nullptr, data.data(), lengths.data(), formats.data(),
                               format == PgFormat::kBinary ? 1 : 0));
  const pg_result* r = result.result_.get();
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  return FailureOf(r);
}

PgFailure PgConnection::FailureOf(const pg_result* r) const {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return Failure(OneLine(r ? PQresultErrorMessage(r) : PQerrorMessage(connection_.get())),
                 state ? state : "");
}

std::optional<PgFailure> PgConnection::Transaction(
    const std::function<std::optional<PgFailure>(PgConnection&)>& work, PgIsolation isolation) {
  const char* begin =
      isolation == PgIsolation::kRepeatableRead ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN";
  auto begun = Exec(begin);
  if (auto* failed = std::get_if<PgFailure>(&begun)) return *failed;
  std::optional<PgFailure> failure = work(*this);
  if (!failure) {
    // A commit that fails has rolled back by itself; so has one after a statement that failed.
    auto committed = Exec("COMMIT");
    if (auto* failed = std::get_if<PgFailure>(&committed)) return *failed;
    if (std::string(PQcmdStatus(std::get<PgResult>(committed).result_.get())) == "ROLLBACK") {
      return Failure("the transaction was rolled back", "25P02");
    }
    return std::nullopt;
  }
  // A dropped connection has rolled back on the server already.
  Exec("ROLLBACK");
  return failure;
}

bool PgConnection::Alive() const {
  // A server that ended the connection meanwhile (restarted, or an administrator's doing) sent
  // its last word and closed it: what it sent is read, without waiting, until the socket has
  // nothing more or its end is seen; otherwise only the next statement would notice.
  pg_conn* c = connection_.get();
  for (int reads = 0; reads < 8 && PQstatus(c) == CONNECTION_OK && !PQisBusy(c); ++reads) {
    pollfd socket{PQsocket(c), POLLIN, 0};
    if (socket.fd < 0 || poll(&socket, 1, 0) <= 0) break;
    if (PQconsumeInput(c) == 0) break;
  }
  return PQstatus(c) == CONNECTION_OK;
}

std::optional<PgFailure> PgConnection::Finished() {
  std::optional<PgFailure> failure;
  // Every result of the statement is taken, so that the connection is ready for the next.
  while (pg_result* r = PQgetResult(connection_.get())) {
    PgResult result(r);
    const ExecStatusType status = PQresultStatus(r);
    if (!failure && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failure = FailureOf(r);
  }
  return failure;
}

std::optional<PgFailure> PgConnection::CopyIn(const std::string& sql) {
  PgResult result(PQexec(connection_.get(), sql.c_str()));
  const pg_result* r = result.result_.get();
  if (r && PQresultStatus(r) == PGRES_COPY_IN) return std::nullopt;
  PgFailure failure = FailureOf(r);
  Finished();
  return failure;
}

std::optional<PgFailure> PgConnection::CopyPut(const void* data, size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const int piece = static_cast<int>(std::min<size_t>(bytes, size_t{1} << 30));
    if (PQputCopyData(connection_.get(), at, piece) != 1) {
      return Failure(OneLine(PQerrorMessage(connection_.get())), "");
    }
    at += piece;
    bytes -= static_cast<size_t>(piece);
  }
  return std::nullopt;
}

std::optional<PgFailure> PgConnection::CopyEnd(const char* abandoned) {
  if (PQputCopyEnd(connection_.get(), abandoned) != 1) {
    PgFailure failure = Failure(OneLine(PQerrorMessage(connection_.get())), "");
    Finished();
    return failure;
  }
  return Finished();
}

std::optional<PgFailure> PgConnection::CopyOut(
    const std::string& sql, const std::function<bool(const uint8_t*, size_t)>& take) {
  {
    PgResult result(PQexec(connection_.get(), sql.c_str()));
    const pg_result* r = result.result_.get();
    if (!r || PQresultStatus(r) != PGRES_COPY_OUT) {
      PgFailure failure = FailureOf(r);
      Finished();
      return failure;
    }
  }
  bool stopped = false;
  for (;;) {
    char* piece = nullptr;
    const int got = PQgetCopyData(connection_.get(), &piece, 0);
    if (got < 0) break;  // -1 the end, -2 a failure: Finished() tells them apart
    if (!stopped && !take(reinterpret_cast<const uint8_t*>(piece), static_cast<size_t>(got))) {
      stopped = true;
      // Cut off on the server; what is still on its way is read and dropped.
      if (PGcancel* cancel = PQgetCancel(connection_.get())) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
      }
    }
    PQfreemem(piece);
  }
  std::optional<PgFailure> failure = Finished();
  if (stopped && !failure) return Failure("the copy was stopped", "57014");
  return failure;
}

}  // namespace records
