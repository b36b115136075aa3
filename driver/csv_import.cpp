#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "driver/column_map.h"
#include "driver/csv.h"
#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/field_values.h"
#include "driver/standard_output.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/file_io.h"
#include "records/locks.h"
#include "records/record_file.h"
#include "records/store_setting.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

int Fail(const std::string& what) { return ExchangeFailed("import", what); }

// The whole input: a file, or the standard input for "-". Nothing (errno set) on failure.
std::optional<std::string> ReadInput(const std::string& path) {
  // The input is held in memory as a whole because the rows are gone through twice, and the
  // standard input cannot in general be read a second time.
  const std::optional<records::Bytes> bytes =
      path == "-" ? records::ReadToEnd(STDIN_FILENO) : records::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// The problems of a file, each on a line of its own: FILE:LINE: what.
class Problems {
 public:
  explicit Problems(std::string file) : file_(std::move(file)) {}
  void Add(int line, const std::string& what) {
    ++count_;
    const std::string where = line > 0 ? file_ + ":" + std::to_string(line) : file_;
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  }
  int Count() const { return count_; }

 private:
  std::string file_;
  int count_ = 0;
};

// A CSV file read against a data file's fields.
class Rows {
 public:
  // Reads only the header and settles which field each column fills. The input is kept as a view,
  // and the fields and problems as references, so all three must outlive the object; the mappings
  // are needed only here.
  Rows(std::string_view input, const std::vector<ExportField>& fields, DateForm dates,
       const std::vector<ColumnMapping>& mappings, Problems& problems)
      : input_(input), fields_(fields), dates_(dates), problems_(problems) {
    CsvReader reader(input_);
    const std::optional<CsvRow> header = reader.Next();
    if (!header) {
      problems_.Add(0, "the file is empty: it needs a header line of field names");
      return;
    }
    if (!header->problem.empty()) {
      problems_.Add(header->line, header->problem);
      return;
    }
    columns_ = header->values.size();
    map_ = MapColumns(header->values, fields_, mappings);
    for (const std::string& p : map_.problems) problems_.Add(header->line, p);
    // Set even when the mapping has problems, so that the rows are checked too and the user sees
    // both kinds in one run. It stays false when there is no header to go by, and Each then has
    // nothing to do.
    usable_ = true;
  }

  // Every row after the header: the record it makes goes to take, or its problems are told.
  // Stops when take refuses a record, and says so.
  bool Each(const std::function<bool(const records::DataRecord&)>& take) {
    if (!usable_) return true;
    // A fresh reader for each call lets Each start over from the top; the extra Next passes the
    // header.
    CsvReader reader(input_);
    reader.Next();
    while (const std::optional<CsvRow> row = reader.Next()) {
      if (!row->problem.empty()) {
        problems_.Add(row->line, row->problem);
        continue;
      }
      // This also protects RecordOf, which looks up fieldOfColumn by the position of the value.
      // Under a header of three columns an empty line is refused here, as it has one value.
      if (row->values.size() != columns_) {
        problems_.Add(row->line, std::to_string(row->values.size()) + " values; the header has " +
                                     std::to_string(columns_));
        continue;
      }
      const std::optional<records::DataRecord> rec = RecordOf(*row);
      // A row that makes no record is passed over and not treated as a stop, so that the rows
      // after it are checked as well.
      if (rec && !take(*rec)) return false;
    }
    return true;
  }

 private:
  std::optional<records::DataRecord> RecordOf(const CsvRow& row) {
    records::DataRecord rec = records::NewRecord();
    bool good = true;
    for (size_t c = 0; c < row.values.size(); ++c) {
      const int f = map_.fieldOfColumn[c];
      if (f < 0) continue;
      const ExportField& field = fields_[static_cast<size_t>(f)];
      const records::Cp437Text value = records::Cp437OfUtf8(row.values[c]);
      ImportedText text;
      if (value.problem.empty()) {
        text = FieldTextOfValue(field.slot, field.span.Width(), value.text, dates_);
      } else {
        text.problem = "the value holds " + value.problem;
      }
      if (!text.problem.empty()) {
        problems_.Add(row.line, records::Utf8OfCp437(field.name) + ": " + text.problem);
        good = false;
        continue;
      }
      records::PutFieldText(rec, field.span, text.text);
    }
    if (!good) return std::nullopt;
    // The first position of a record is what tells a deleted one.
    if (records::IsDeleted(rec)) {
      std::string first = records::Utf8OfCp437(fields_.front().name);
      for (const ExportField& field : fields_) {
        if (field.span.start == 1 && field.span.Width() > 0)
          first = records::Utf8OfCp437(field.name);
      }
      problems_.Add(row.line, first + ": a record cannot begin with " +
                                  records::Utf8OfCp437("\xFE") + ", which marks a deleted record");
      return std::nullopt;
    }
    return rec;
  }

  std::string_view input_;
  const std::vector<ExportField>& fields_;
  DateForm dates_;
  Problems& problems_;
  ColumnMap map_;
  size_t columns_ = 0;
  bool usable_ = false;
};

}  // namespace

int ImportCsv(const CommandLine& command) {
  const auto found = ReadDefinedFile(command.name);
  if (const auto* message = std::get_if<std::string>(&found)) return Fail(*message);
  const DefinedFile& file = std::get<DefinedFile>(found);
  const std::vector<ExportField> fields = FieldsOf(file.definition);
  const std::string inputName = command.path == "-" ? "(standard input)" : command.path;

  errno = 0;
  const std::optional<std::string> input = ReadInput(command.path);
  if (!input) return Fail(inputName + " cannot be read" + ErrnoReason());

  // The whole file is checked before anything is written.
  Problems problems(inputName);
  Rows rows(*input, fields, command.storedDates ? DateForm::kStored : DateForm::kIso,
            command.mappings, problems);
  int added = 0;
  rows.Each([&](const records::DataRecord&) {
    ++added;
    return true;
  });
  if (problems.Count() > 0) {
    std::fprintf(stderr, "lorven import: %s refused (%d problem%s); nothing was written to %s.\n",
                 inputName.c_str(), problems.Count(), problems.Count() == 1 ? "" : "s",
                 file.dataFile.c_str());
    return kit::kStatusFailed;
  }

  // The new contents: every record the file holds now, deleted ones too, then the new ones,
  // put in the file's place by one rename (one transaction, in a database). The directory is
  // this import's alone; in a database that other directories name too, the table is held alone
  // as a run's rewrite holds it.
  const std::optional<records::Lock> rewriting = records::TakeFile(file.dataFile, true);
  if (!rewriting) return FileInUse("import", file.dataFile, file.name);
  records::Store& store = records::StoreOf(file.dataFile);
  auto opened = OpenData(store, file.dataFile);
  if (const auto* unopened = std::get_if<Unopened>(&opened)) {
    return Fail(file.dataFile + " cannot be read" + unopened->reason);
  }
  const std::optional<records::DataFile>& data = std::get<std::optional<records::DataFile>>(opened);
  if (data && data->Size() % records::kDataRecordLength != 0) {
    return Fail(file.dataFile + " ends in a short record (" + std::to_string(data->Size()) +
                " bytes, lorven check tells more); nothing was written.");
  }
  errno = 0;
  auto replacement = records::ContentsReplacement::Begin(file.dataFile);
  if (!replacement) return Fail(file.dataFile + " cannot be written" + FailureReason(store));
  bool written = true;
  replacement->Expect(static_cast<size_t>((data ? data->Count() : 0) + added));
  if (data) {
    records::DataFileReader reader(*data);
    while (written) {
      const auto rec = reader.Next();
      if (!rec) break;
      written = replacement->Append(*rec);
    }
    if (reader.Failed()) return Fail(file.dataFile + " cannot be read" + FailureReason(store));
  }
  if (written) {
    written = rows.Each([&](const records::DataRecord& rec) { return replacement->Append(rec); });
  }
  errno = 0;
  if (!written || !replacement->Commit()) {
    return Fail(file.dataFile + " cannot be written" + FailureReason(store) + "; it is as it was.");
  }
  std::printf("%d record%s added to %s (%s).\n", added, added == 1 ? "" : "s",
              file.dataFile.c_str(), records::Utf8OfCp437(file.name).c_str());
  // The records are in the file whether or not the line telling so arrived.
  if (StandardOutputFlushed("lorven import")) return kit::kStatusDone;
  return Fail("the records were added all the same");
}

}  // namespace driver
