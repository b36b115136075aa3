// The user's data files: a whole number of records, each live record's fields in the text
// their kinds write.
#include "driver/check_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "driver/check_findings.h"
#include "driver/text_encoding.h"
#include "records/data_file.h"
#include "records/record_file.h"
#include "records/settings.h"

namespace driver {
namespace {

// A data file of a million records may be damaged throughout: a few examples say enough.
constexpr int kExamplesPerFile = 5;

void CheckDataFile(const records::DataFileDefinition& def, Findings& out) {
  const std::string name = records::DataFileName(def);
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return;  // never opened by the runner: no records yet
  DataFileFindings found(def);
  found.Length(st.st_size);
  errno = 0;
  const auto file = records::DataFile::OpenExisting(name);
  if (!file) {
    found.Add("cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : ""));
  } else {
    records::DataFileReader reader(*file);
    while (const auto rec = reader.Next()) found.Record(reader.Number(), *rec);
    if (reader.Failed()) found.Add("cannot be read to its end");
  }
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
                       Utf8OfCp437(f.name) + ": " + p);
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
