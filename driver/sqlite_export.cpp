#include <fcntl.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/field_values.h"
#include "driver/output_file.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/field_columns.h"
#include "records/file_io.h"
#include "records/locks.h"
#include "records/record_file.h"
#include "records/scratch_files.h"
#include "records/store_setting.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

int Fail(const std::string& what) { return ExchangeFailed("export", what); }

// SQLite's names of the columns' types; a date is its text.
const char* SqliteType(records::ColumnType type) {
  switch (type) {
    case records::ColumnType::kInteger: return "INTEGER";
    case records::ColumnType::kDecimal: return "REAL";
    case records::ColumnType::kText:
    case records::ColumnType::kDate: break;
  }
  return "TEXT";
}

// The database being written, into a scratch file until it is complete. SQLite writes the file
// by itself.
class Database {
 public:
  ~Database() {
    // Closed before its scratch file is removed, when it was not finished.
    if (db_) sqlite3_close(db_);
  }

  // The file is there, empty: SQLite takes it for a new database.
  bool Open(const std::string& scratch) {
    return sqlite3_open_v2(scratch.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr) == SQLITE_OK &&
           // A scratch file needs no journal: it is thrown away whole when anything fails.
           Run("PRAGMA journal_mode=OFF") && Run("PRAGMA synchronous=OFF") && Run("BEGIN");
  }
  bool Run(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3* Handle() const { return db_; }
  std::string Error() const {
    if (db_) return sqlite3_errmsg(db_);
    return errno ? std::strerror(errno) : "out of memory";
  }

  bool Finish() {
    if (!Run("COMMIT") || sqlite3_close(db_) != SQLITE_OK) return false;
    db_ = nullptr;
    return true;
  }

 private:
  sqlite3* db_ = nullptr;
};

// SQLite goes back and forth in its file, which a device, a FIFO or a socket cannot do: for
// those the database is built in this scratch file of the data directory and copied into them
// once complete.
const std::string kCopiedScratchName = "SQLITE" + std::string(records::kScratchSuffix);

// A scratch file made empty, removed when it goes, or by an ending signal before.
class ScratchFile {
 public:
  explicit ScratchFile(std::string name) : name_(std::move(name)), live_(name_) {}
  ~ScratchFile() { records::RemoveFile(name_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  bool Make() { return records::MakeEmptyFile(name_, 0600); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  records::LiveScratchFile live_;
};

// The bytes of the file, to the end, into out.
bool CopyInto(const std::string& name, Output& out) {
  records::FileIo& io = records::CurrentFileIo();
  const int fd = io.Open(name, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  std::string block(1 << 20, '\0');
  bool ok = true;
  for (off_t at = 0; ok;) {
    size_t got = 0;
    ok = records::ReadFully(fd, reinterpret_cast<uint8_t*>(block.data()), block.size(), at, &got);
    if (!ok || got == 0) break;
    ok = out.Write(std::string_view(block.data(), got));
    at += static_cast<off_t>(got);
  }
  const int e = errno;
  io.Close(fd);
  errno = e;
  return ok;
}

// One data file as one table, what `lorven check` finds in its records going to damage. The
// message when it fails.
std::optional<std::string> WriteTable(Database& db, const DefinedFile& file,
                                      const std::string& table, DateForm dates,
                                      DataFileFindings& damage) {
  const std::vector<ExportField> fields = FieldsOf(file.definition);
  std::string create = "CREATE TABLE " + records::SqlIdentifier(table) + " (";
  std::string insert = "INSERT INTO " + records::SqlIdentifier(table) + " VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) {
    create += (i ? ", " : "") + records::SqlIdentifier(fields[i].column) + " " +
              SqliteType(fields[i].type);
    insert += i ? ", ?" : "?";
  }
  if (fields.empty()) create += "\"(no fields)\" TEXT";
  if (!db.Run(create + ")")) return db.Error();
  if (fields.empty()) return std::nullopt;
  const auto opened = OpenData(records::StoreOf(file.dataFile), file.dataFile);
  if (const auto* unopened = std::get_if<Unopened>(&opened)) {
    return file.dataFile + " cannot be read" + unopened->reason;
  }
  const std::optional<records::DataFile>& data = std::get<std::optional<records::DataFile>>(opened);
  if (!data) return std::nullopt;  // never opened by the runner: no records yet
  damage.Length(data->Size());
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.Handle(), (insert + ")").c_str(), -1, &statement, nullptr) !=
      SQLITE_OK) {
    return db.Error();
  }
  std::optional<std::string> failure;
  records::DataFileReader reader(*data);
  while (!failure) {
    const auto rec = reader.Next();
    if (!rec) break;
    if (records::IsDeleted(*rec)) continue;
    damage.Record(reader.Number(), *rec);
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldValue v =
          ValueOfField(fields[i].slot, records::FieldView(*rec, fields[i].span), dates);
      const int at = static_cast<int>(i) + 1;
      switch (v.type) {
        case FieldValue::Type::kNull: sqlite3_bind_null(statement, at); break;
        case FieldValue::Type::kInteger: sqlite3_bind_int64(statement, at, v.fixed); break;
        case FieldValue::Type::kReal:
          sqlite3_bind_double(statement, at, std::strtod(v.text.c_str(), nullptr));
          break;
        case FieldValue::Type::kText: {
          const std::string text = records::Utf8OfCp437(v.text);
          sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT);
          break;
        }
      }
    }
    if (sqlite3_step(statement) != SQLITE_DONE) failure = db.Error();
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  if (!failure && reader.Failed()) {
    failure = file.dataFile + " cannot be read" + FailureReason(records::StoreOf(file.dataFile));
  }
  return failure;
}

}  // namespace

int ExportSqlite(const CommandLine& command) {
  const auto defined = ReadDefinedFiles();
  if (const auto* message = std::get_if<std::string>(&defined)) return Fail(*message);
  const auto& files = std::get<std::vector<DefinedFile>>(defined);
  const DateForm dates = command.storedDates ? DateForm::kStored : DateForm::kIso;
  // Every data file under its shared lock for the whole export, taken in the order of their
  // numbers: the database holds the files as they stood together (an add data to EOF, which
  // holds both of its files alone, is in it whole or not at all).
  std::vector<const DefinedFile*> byNumber;
  for (const DefinedFile& file : files) byNumber.push_back(&file);
  std::sort(byNumber.begin(), byNumber.end(), [](const DefinedFile* a, const DefinedFile* b) {
    return records::FileRegion(a->dataFile) < records::FileRegion(b->dataFile);
  });
  std::vector<records::Lock> reading;
  for (const DefinedFile* file : byNumber) {
    std::optional<records::Lock> lock = records::TakeFile(file->dataFile, false);
    if (!lock) return FileInUse("export", file->dataFile, file->name);
    reading.push_back(std::move(*lock));
  }

  const std::string& path = command.path;
  errno = 0;
  auto out = Output::Open(path);
  if (!out) return Fail(path + " cannot be written" + ErrnoReason());
  std::optional<ScratchFile> copied;
  if (!out->Replacement()) {
    copied.emplace(kCopiedScratchName);
    errno = 0;
    if (!copied->Make())
      return Fail(kCopiedScratchName + " cannot be written" + ErrnoReason() + "; " + path +
                  " was not written");
  }
  const std::string& scratch = copied ? copied->Name() : out->Replacement()->ScratchName();
  Database db;
  if (!db.Open(scratch)) return Fail(path + " cannot be written: " + db.Error());
  records::UniqueNames tables;
  bool warned = false;
  for (const DefinedFile& file : files) {
    const std::string name = records::Utf8OfCp437(file.name);
    const std::string table = tables.Take(name.empty() ? file.dataFile : name);
    DataFileFindings damage(file.definition);
    const auto failure = WriteTable(db, file, table, dates, damage);
    warned = WarnOfFindings(damage) || warned;
    if (failure) {
      return Fail(table + " (" + file.dataFile + "): " + *failure + "; " + path +
                  " was not written");
    }
  }
  if (!db.Finish()) return Fail(path + " cannot be written: " + db.Error());
  errno = 0;
  if ((copied && !CopyInto(copied->Name(), *out)) || !out->Finish()) {
    return Fail(path + " cannot be written" + ErrnoReason());
  }
  if (!warned) return kit::kStatusDone;
  return Fail(path + " was written; the records warned of are in it as their data files hold them");
}

}  // namespace driver
