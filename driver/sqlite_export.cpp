#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/field_values.h"
#include "driver/text_encoding.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/field_kind.h"
#include "records/record_file.h"

namespace driver {
namespace {

int Fail(const std::string& what) { return ExchangeFailed("export", what); }

std::string Quoted(const std::string& identifier) {
  std::string q = "\"";
  for (const char c : identifier) {
    if (c == '"') q.push_back('"');
    q.push_back(c);
  }
  return q + "\"";
}

// SQLite tells names apart without regard to the case of ASCII letters; a name taken already
// gets a number.
class Names {
 public:
  std::string Take(const std::string& wanted) {
    std::string name = wanted;
    for (int n = 2; taken_.count(Folded(name)); ++n) name = wanted + "_" + std::to_string(n);
    taken_.insert(Folded(name));
    return name;
  }

 private:
  static std::string Folded(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  std::set<std::string> taken_;
};

const char* ColumnType(const records::FieldSlot& slot) {
  if (slot.kind != records::kNumberKind) return "TEXT";
  return slot.decimals > 0 ? "REAL" : "INTEGER";
}

// The database being written, into the scratch file of a replacement of the file until it is
// complete. SQLite writes the scratch file by itself; the replacement makes it the file.
class Database {
 public:
  ~Database() {
    // Closed before the replacement, if it was not committed, removes the scratch file.
    if (db_) sqlite3_close(db_);
  }

  bool Open(const std::string& name, const std::string& scratch) {
    auto file = records::FileReplacement::Start(name, scratch);
    if (!file) return false;
    file_.emplace(std::move(*file));
    // The scratch file is there, empty: SQLite takes it for a new database.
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
    // A scratch file that cannot be made is a database that cannot be opened, in SQLite's words.
    if (!file_) return sqlite3_errstr(SQLITE_CANTOPEN);
    return errno ? std::strerror(errno) : "out of memory";
  }

  // Closes it and puts it in the file's place (FileReplacement::Commit).
  bool Finish() {
    if (!Run("COMMIT") || sqlite3_close(db_) != SQLITE_OK) return false;
    db_ = nullptr;
    return file_->Commit();
  }

 private:
  std::optional<records::FileReplacement> file_;
  sqlite3* db_ = nullptr;
};

// One data file as one table, what `lorven check` finds in its records going to damage. The
// message when it fails.
std::optional<std::string> WriteTable(Database& db, const DefinedFile& file,
                                      const std::string& table, DateForm dates,
                                      DataFileFindings& damage) {
  const std::vector<ExportField> fields = FieldsOf(file.definition);
  Names columns;
  std::string create = "CREATE TABLE " + Quoted(table) + " (";
  std::string insert = "INSERT INTO " + Quoted(table) + " VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string name = Utf8OfCp437(fields[i].name);
    if (name.empty()) name = "FIELD" + std::to_string(fields[i].number);
    create += (i ? ", " : "") + Quoted(columns.Take(name)) + " " + ColumnType(fields[i].slot);
    insert += i ? ", ?" : "?";
  }
  if (fields.empty()) create += "\"(no fields)\" TEXT";
  if (!db.Run(create + ")")) return db.Error();
  if (fields.empty() || !records::FileExists(file.dataFile)) return std::nullopt;

  errno = 0;
  const auto data = records::DataFile::OpenExisting(file.dataFile);
  if (!data) return file.dataFile + " cannot be read" + ErrnoReason();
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
          const std::string text = Utf8OfCp437(v.text);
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
  if (!failure && reader.Failed()) failure = file.dataFile + " cannot be read";
  return failure;
}

}  // namespace

int ExportSqlite(const CommandLine& command) {
  const auto defined = ReadDefinedFiles();
  if (const auto* message = std::get_if<std::string>(&defined)) return Fail(*message);
  const auto& files = std::get<std::vector<DefinedFile>>(defined);
  const DateForm dates = command.storedDates ? DateForm::kStored : DateForm::kIso;

  const std::string& path = command.path;
  const size_t slash = path.rfind('/');
  Database db;
  if (!db.Open(path,
               records::ScratchNameBeside(
                   path, (slash == std::string::npos ? path : path.substr(slash + 1)) + ".NEW"))) {
    return Fail(path + " cannot be written: " + db.Error());
  }
  Names tables;
  bool warned = false;
  for (const DefinedFile& file : files) {
    const std::string name = Utf8OfCp437(file.name);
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
  if (!warned) return kit::kStatusDone;
  return Fail(path + " was written; the records warned of are in it as their data files hold them");
}

}  // namespace driver
