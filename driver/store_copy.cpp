#include "driver/store_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/standard_output.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/locks.h"
#include "records/record_file.h"
#include "records/settings.h"
#include "records/store.h"
#include "records/store_setting.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

// The data files that the definitions name, one each (two definitions of one number are a
// finding of lorven check), in the order of their numbers.
std::vector<const DefinedFile*> DataFilesOf(const std::vector<DefinedFile>& defined) {
  std::vector<const DefinedFile*> files;
  for (const DefinedFile& f : defined) {
    const int n = f.definition.fileNumber;
    if (n < records::kFirstFileNumber || n > records::kLastFileNumber) continue;
    const bool seen = std::any_of(files.begin(), files.end(), [&](const DefinedFile* other) {
      return other->dataFile == f.dataFile;
    });
    if (!seen) files.push_back(&f);
  }
  std::sort(files.begin(), files.end(), [](const DefinedFile* a, const DefinedFile* b) {
    return a->definition.fileNumber < b->definition.fileNumber;
  });
  return files;
}

std::string Label(const DefinedFile& file) {
  return file.dataFile + " (" + records::Utf8OfCp437(file.name) + ")";
}

std::string RecordsText(int count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// The two sides of a copy: the files of the directory and the database.
struct Sides {
  records::Store& from;
  records::Store& to;
  const char* fromWhere;  // after "cannot be read"
  const char* toWhere;    // after "cannot be written"
  const char* kept;       // what is as it was after a failed copy
};

Sides SidesOf(bool push, const std::string& dataFile) {
  records::Store& database = records::StoreOf(dataFile);
  if (push) return {records::FileStore(), database, "", " into the database", "its table"};
  return {database, records::FileStore(), " from the database", "", "the file"};
}

// Every record of `from`, in one step in the place of what the other side holds of the data file,
// each byte as it is held (a short last record stays short). The number of records copied, or
// what kept them from being copied.
std::variant<int, std::string> CopyRecords(const records::DataFile& from, const Sides& sides,
                                           const std::string& label) {
  const std::string& dataFile = from.Name();
  const long long size = from.Size();
  if (!sides.from.Failure().empty()) {
    return label + " cannot be read" + sides.fromWhere + FailureReason(sides.from);
  }
  const long long length = records::kDataRecordLength;
  const int count = static_cast<int>((size + length - 1) / length);
  const size_t last = static_cast<size_t>(size - (count - 1) * length);
  errno = 0;
  std::unique_ptr<records::StoredReplacement> to = sides.to.Replace(dataFile);
  if (!to) return label + " cannot be written" + sides.toWhere + FailureReason(sides.to);
  to->Expect(static_cast<size_t>(count));
  errno = 0;
  records::DataFileReader reader(from);
  bool written = true;
  while (written) {
    const std::optional<records::RecordView> rec = reader.Next();
    if (!rec || reader.Number() > count) break;
    written = reader.Number() < count ? to->Append(*rec)
                                      : to->AppendLast(records::ByteView(rec->data(), last));
  }
  if (reader.Failed()) {
    return label + " cannot be read" + sides.fromWhere + FailureReason(sides.from) + "; " +
           sides.kept + " is as it was";
  }
  // Under the file's locks nothing of the system changes it; what did is left alone.
  if (written && reader.Number() != count) {
    return label + " changed while it was read; " + sides.kept + " is as it was";
  }
  errno = 0;
  if (!written || !to->Commit()) {
    return label + " cannot be written" + sides.toWhere + FailureReason(sides.to) + "; " +
           sides.kept + " is as it was";
  }
  return count;
}

}  // namespace

int CopyStore(const CommandLine& command) {
  const bool push = command.action == Action::kStorePush;
  const char* name = push ? "store push" : "store pull";
  const auto fail = [name](const std::string& what) { return ExchangeFailed(name, what); };
  if (!records::FileExists(records::kStoreSettingName)) {
    return fail(std::string("this directory has no ") + records::kStoreSettingName +
                " to name the database (a libpq connection string); nothing was copied.");
  }
  const auto defined = ReadDefinedFiles();
  if (const auto* message = std::get_if<std::string>(&defined)) return fail(*message);
  const std::vector<const DefinedFile*> files =
      DataFilesOf(std::get<std::vector<DefinedFile>>(defined));

  // Each data file alone on both sides, from before its records are looked at to the end: its
  // table's lock in the database first, so that a refusal of its bytes in LORVEN.LCK is not
  // taken for a failure of the database's (FileInUse).
  std::vector<records::Lock> held;
  for (const DefinedFile* file : files) {
    std::optional<records::Lock> table =
        records::StoreOf(file->dataFile).TakeFile(file->dataFile, true);
    if (!table) return FileInUse(name, file->dataFile, file->name);
    held.push_back(std::move(*table));
    std::optional<records::Lock> bytes = records::lock_file::TakeFile(file->dataFile, true);
    if (!bytes) return FileInUse(name, file->dataFile, file->name);
    held.push_back(std::move(*bytes));
  }

  // What is to be copied, and whether it would overwrite records, for every file first.
  struct Copy {
    const DefinedFile* file;
    records::DataFile from;
  };
  std::vector<Copy> copies;
  std::vector<std::string> holding;
  for (const DefinedFile* file : files) {
    const Sides sides = SidesOf(push, file->dataFile);
    const std::string label = Label(*file);
    auto from = OpenData(sides.from, file->dataFile);
    if (const auto* unopened = std::get_if<Unopened>(&from)) {
      return fail(label + " cannot be read" + sides.fromWhere + unopened->reason +
                  "; nothing was copied.");
    }
    std::optional<records::DataFile>& data = std::get<std::optional<records::DataFile>>(from);
    if (!data) continue;  // no records of it on this side: nothing to copy
    if (!command.replace) {
      auto there = OpenData(sides.to, file->dataFile);
      const auto* unopened = std::get_if<Unopened>(&there);
      const auto* target = std::get_if<std::optional<records::DataFile>>(&there);
      const int count = target && *target ? (*target)->Count() : 0;
      if (unopened || !sides.to.Failure().empty()) {
        return fail(label + " cannot be read" + sides.toWhere +
                    (unopened ? unopened->reason : FailureReason(sides.to)) +
                    "; nothing was copied.");
      }
      if (count > 0) {
        holding.push_back(label + ": " +
                          (push ? "its table in the database holds " : "the file holds ") +
                          RecordsText(count) + " already");
      }
    }
    copies.push_back({file, std::move(*data)});
  }
  if (!holding.empty()) {
    for (const std::string& line : holding)
      std::fprintf(stderr, "lorven %s: %s\n", name, line.c_str());
    return fail(std::string("refused; nothing was copied. --replace overwrites what ") +
                (push ? "the tables hold." : "the files hold."));
  }

  for (Copy& copy : copies) {
    const Sides sides = SidesOf(push, copy.file->dataFile);
    const std::string label = Label(*copy.file);
    const auto copied = CopyRecords(copy.from, sides, label);
    if (const auto* failure = std::get_if<std::string>(&copied)) return fail(*failure + ".");
    const int count = std::get<int>(copied);
    if (push) {
      std::printf("%s copied from %s into the database.\n", RecordsText(count).c_str(),
                  label.c_str());
    } else {
      std::printf("%s copied from the database into %s.\n", RecordsText(count).c_str(),
                  label.c_str());
    }
  }
  // The records are copied whether or not the lines telling so arrived.
  if (StandardOutputFlushed(push ? "lorven store push" : "lorven store pull")) {
    return kit::kStatusDone;
  }
  return fail("the records were copied all the same");
}

}  // namespace driver
