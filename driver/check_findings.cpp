#include "driver/check_findings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "records/chart_definition.h"
#include "records/dictionary.h"
#include "records/file_io.h"
#include "records/help_record.h"
#include "records/locks.h"
#include "records/program_record.h"
#include "records/record_file.h"
#include "records/report_definition.h"
#include "records/scratch_files.h"
#include "records/screen_definition.h"
#include "records/settings.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

struct SystemFile {
  const char* name;
  int recordLength;
};

// Every file of the system whose records have a fixed length (the data files are checked with
// their definitions).
constexpr SystemFile kSystemFiles[] = {
    {records::kSettingsFileName, records::kSettingsLength},
    {records::kDictionaryFileName, records::kDataFileDefinitionLength},
    {"QLORVEN", records::kScreenLength},
    {"RLORVEN", records::kReportLength},
    {"GLORVEN", records::kChartLength},
    {records::kProgramsFileName, records::kProgramRecordLength},
    {records::kHelpFileName, records::kHelpRecordLength},
};

}  // namespace

WholeFile ReadWhole(const std::string& name, Findings& findings) {
  WholeFile f;
  f.exists = records::FileExists(name);
  if (!f.exists) return f;
  std::optional<records::Bytes> bytes = records::ReadWholeFile(name);
  if (!bytes) {
    findings.push_back(name + ": cannot be read: " + std::strerror(errno));
    return f;
  }
  f.bytes = std::move(*bytes);
  f.readable = true;
  return f;
}

std::vector<records::Bytes> RecordsOf(const WholeFile& file, int recordLength) {
  std::vector<records::Bytes> out;
  const size_t length = static_cast<size_t>(recordLength);
  // With 600 bytes and a length of 256, records start at 0 and 256 and the last 88 bytes are left
  // out. The length must be above 0, or the loop would not end.
  for (size_t at = 0; at + length <= file.bytes.size(); at += length) {
    out.emplace_back(file.bytes.begin() + static_cast<long>(at),
                     file.bytes.begin() + static_cast<long>(at + length));
  }
  return out;
}

DefinitionFiles ReadDefinitionFiles(Findings& findings) {
  DefinitionFiles d;
  d.florven = ReadWhole(records::kDictionaryFileName, findings);
  d.qlorven = ReadWhole(records::kScreenKind.fileName, findings);
  d.rlorven = ReadWhole(records::kReportKind.fileName, findings);
  d.glorven = ReadWhole(records::kChartKind.fileName, findings);
  for (const records::Bytes& b : RecordsOf(d.florven, records::kDataFileDefinitionLength)) {
    d.files.push_back(records::DecodeDataFileDefinition(b));
  }
  d.screens = RecordsOf(d.qlorven, records::kScreenLength);
  d.reports = RecordsOf(d.rlorven, records::kReportLength);
  d.charts = RecordsOf(d.glorven, records::kChartLength);
  return d;
}

std::string Shown(const records::LString<20>& name) {
  return records::Utf8OfCp437(records::TrimTrailingBlanks(name.text()));
}
std::string Shown(const records::LString<15>& name) {
  return records::Utf8OfCp437(records::TrimTrailingBlanks(name.text()));
}

std::string RecordLabel(const char* file, int record, const records::LString<20>& name) {
  return std::string(file) + " record " + std::to_string(record) + " (" + Shown(name) + ")";
}

void CheckRecordLengths(Findings& findings) {
  for (const SystemFile& f : kSystemFiles) {
    struct stat st {};
    // Missing files and those that are not regular files are passed over without a finding.
    if (stat(f.name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const long long size = st.st_size;
    // An empty file passes: 0 bytes is a whole number of records.
    if (size % f.recordLength == 0) continue;
    findings.push_back(std::string(f.name) + ": " + std::to_string(size) +
                       " bytes, not a whole number of " + std::to_string(f.recordLength) +
                       "-byte records: the last record is cut short (" +
                       std::to_string(size % f.recordLength) + " bytes)");
  }
}

void CheckScratchFiles(Findings& findings) {
  std::vector<std::pair<std::string, uintmax_t>> left;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    const std::string name = entry.path().filename().string();
    if (!records::IsScratchFileName(name) || !entry.is_regular_file(ec)) continue;
    // A data file's scratch file beside a run that holds the file alone is that run's rewrite
    // on its way, not one a kill left. Only a rewrite in files makes one (a database's needs
    // none), so the lock asked is the file's in LORVEN.LCK, whatever the store.
    const std::string_view suffix = records::kScratchSuffix;
    if (name.size() > suffix.size() && name.ends_with(suffix) &&
        !records::lock_file::TakeFile(name.substr(0, name.size() - suffix.size()), false)) {
      continue;
    }
    left.emplace_back(name, entry.file_size(ec));
  }
  std::sort(left.begin(), left.end());
  for (const auto& [name, size] : left) {
    findings.push_back(records::Utf8OfCp437(name) + ": a scratch file left by a write cut short (" +
                       std::to_string(size) +
                       " bytes); the file it was for is as before, and it can be removed");
  }
}

}  // namespace driver
