// The user's data files: a whole number of records, each live record's fields in the text
// their kinds write.
#include "driver/check_data.h"

#include <cerrno>
#include <set>

#include "driver/check_findings.h"
#include "driver/stored_data.h"
#include "records/data_file.h"
#include "records/record_file.h"
#include "records/settings.h"
#include "records/store_setting.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

// A data file of a million records may be damaged throughout: a few examples say enough.
constexpr int kExamplesPerFile = 5;

void CheckDataFile(const records::DataFileDefinition& def, Findings& out) {
  const std::string name = records::DataFileName(def);
  DataFileFindings found(def);
  records::Store& store = records::StoreOf(name);
  // Where the records are in a database, a file of the data file's name in the directory is
  // nobody's: no program reads or writes it (after a push it is the old copy).
  if (!store.InFiles() && records::FileExists(name)) {
    found.Add("the file " + name + " is not read: the records are in the database that " +
              records::kStoreSettingName + " names (lorven store pull refuses to overwrite it " +
              "while it holds records)");
  }
  const auto opened = OpenData(store, name);
  if (const auto* unopened = std::get_if<Unopened>(&opened)) {
    found.Add("cannot be read" + unopened->reason);
  } else if (const auto& file = std::get<std::optional<records::DataFile>>(opened)) {
    found.Length(file->Size());
    errno = 0;
    records::DataFileReader reader(*file);
    while (const auto rec = reader.Next()) found.Record(reader.Number(), *rec);
    if (reader.Failed()) found.Add("cannot be read to its end" + FailureReason(store));
  }
  // Nothing opened: never opened by the runner, no records yet.
  for (std::string& line : found.Lines()) out.push_back(std::move(line));
}

}  // namespace

DataFileFindings::DataFileFindings(const records::DataFileDefinition& def)
    : label_(records::DataFileName(def) + " (" + Shown(def.name) + ")"), fields_(FieldsOf(def)) {}

void DataFileFindings::Length(long long bytes) {
  const long long cut = bytes % records::kDataRecordLength;
  if (cut == 0) return;
  lines_.push_back(
      label_ + " record " + std::to_string(bytes / records::kDataRecordLength + 1) + ": " +
      std::to_string(bytes) +
      " bytes, not a whole number of 240-byte records: the last record is cut short (" +
      std::to_string(cut) + " bytes)");
}

void DataFileFindings::Record(int number, records::RecordView rec) {
  if (records::IsDeleted(rec)) return;
  bool counted = false;
  for (const ExportField& f : fields_) {
    const std::string p = FieldTextProblem(f.slot, records::FieldView(rec, f.span));
    if (p.empty()) continue;
    if (!counted) ++wrong_, counted = true;
    if (wrong_ <= kExamplesPerFile) {
      lines_.push_back(label_ + " record " + std::to_string(number) + ", field " +
                       records::Utf8OfCp437(f.name) + ": " + p);
    }
  }
}

void DataFileFindings::Add(const std::string& what) { lines_.push_back(label_ + ": " + what); }

std::vector<std::string> DataFileFindings::Lines() const {
  std::vector<std::string> lines = lines_;
  if (wrong_ > kExamplesPerFile) {
    lines.push_back(label_ + ": " + std::to_string(wrong_) +
                    " records in all do not fit the definition");
  }
  return lines;
}

void CheckDataFiles(const DefinitionFiles& d, Findings& out) {
  std::set<int> seen;  // two definitions of one number are a finding of the dictionary
  for (const records::DataFileDefinition& def : d.files) {
    if (!seen.insert(def.fileNumber).second) continue;
    if (def.fileNumber < records::kFirstFileNumber || def.fileNumber > records::kLastFileNumber)
      continue;
    CheckDataFile(def, out);
  }
}

}  // namespace driver
