// The user's data files: a whole number of records, each live record's fields in the text
// their kinds write.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "driver/check_findings.h"
#include "driver/field_values.h"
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
  const std::string label = name + " (" + Shown(def.name) + ")";
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return;  // never opened by the runner: no records yet
  if (st.st_size % records::kDataRecordLength != 0) {
    out.push_back(label + ": " + std::to_string(st.st_size) +
                  " bytes, not a whole number of 240-byte records: the last record is cut short (" +
                  std::to_string(st.st_size % records::kDataRecordLength) + " bytes)");
  }
  errno = 0;
  const auto file = records::DataFile::OpenExisting(name);
  if (!file) {
    out.push_back(label + ": cannot be read" +
                  (errno ? std::string(": ") + std::strerror(errno) : ""));
    return;
  }
  const std::vector<ExportField> fields = FieldsOf(def);
  records::DataFileReader reader(*file);
  int wrong = 0;
  while (const auto rec = reader.Next()) {
    if (records::IsDeleted(*rec)) continue;
    bool counted = false;
    for (const ExportField& f : fields) {
      const std::string p = FieldTextProblem(f.slot, records::FieldView(*rec, f.span));
      if (p.empty()) continue;
      if (!counted) ++wrong, counted = true;
      if (wrong <= kExamplesPerFile) {
        out.push_back(label + " record " + std::to_string(reader.Number()) + ", field " +
                      Utf8OfCp437(f.name) + ": " + p);
      }
    }
  }
  if (reader.Failed()) out.push_back(label + ": cannot be read to its end");
  if (wrong > kExamplesPerFile) {
    out.push_back(label + ": " + std::to_string(wrong) +
                  " records in all do not fit the definition");
  }
}

}  // namespace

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
