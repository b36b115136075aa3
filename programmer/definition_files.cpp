#include "programmer/definition_files.h"

#include <algorithm>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/definitions_file.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"

namespace programmer {
namespace {

constexpr std::array<DefinitionFileInfo, 4> kInfo = {{
    {"FLORVEN", records::kDataFileDefinitionLength,
     records::OffsetOf<&records::DataFileDefinition::usageCount>()},
    {"QLORVEN", records::kScreenLength,
     records::OffsetOf<&records::ScreenDefinition::usageCount>()},
    {"RLORVEN", records::kReportLength,
     records::OffsetOf<&records::ReportDefinition::usageCount>()},
    {"GLORVEN", records::kChartLength, records::OffsetOf<&records::ChartDefinition::usageCount>()},
}};

size_t IndexOf(DefinitionFile file) { return static_cast<size_t>(file); }

}  // namespace

const DefinitionFileInfo& InfoOf(DefinitionFile file) { return kInfo[IndexOf(file)]; }

std::optional<DefinitionFiles> DefinitionFiles::Open() {
  if (!records::FileExists(kInfo[0].name)) return std::nullopt;
  DefinitionFiles files;
  std::vector<records::LString<20>>* tables[] = {&files.names_.files, &files.names_.screens,
                                                 &files.names_.reports, &files.names_.charts};
  for (size_t k = 0; k < kInfo.size(); ++k) {
    auto file = records::RecordFile::Open(kInfo[k].name, kInfo[k].recordLength, k > 0);
    if (!file) return std::nullopt;
    files.files_.push_back(std::move(*file));
    const int count = std::min(files.files_.back().Count(), records::kMaxDefinitions);
    for (int n = 1; n <= count; ++n) {
      auto record = files.Read(static_cast<DefinitionFile>(k), n);
      if (!record) break;
      records::LString<20> name;
      switch (static_cast<DefinitionFile>(k)) {
        case DefinitionFile::kFiles: name = records::DecodeDataFileDefinition(*record).name; break;
        case DefinitionFile::kScreens:
          name = records::RecordName(records::kScreenKind, *record);
          break;
        case DefinitionFile::kReports:
          name = records::RecordName(records::kReportKind, *record);
          break;
        case DefinitionFile::kCharts:
          name = records::RecordName(records::kChartKind, *record);
          break;
      }
      tables[k]->push_back(name);
    }
  }
  return files;
}

std::optional<records::Bytes> DefinitionFiles::Read(DefinitionFile file, int record) const {
  return files_[IndexOf(file)].Read(record);
}

int DefinitionFiles::Count(DefinitionFile file) const { return files_[IndexOf(file)].Count(); }

std::optional<int16_t> DefinitionFiles::UsageCount(DefinitionFile file, int record) const {
  const auto bytes = Read(file, record);
  if (!bytes) return std::nullopt;
  // Taken straight from the raw bytes, so the record need not be decoded for one number.
  return records::GetInt16(bytes->data() + InfoOf(file).usageCountOffset);
}

std::optional<records::DataFileDefinition> DefinitionFiles::File(int record) const {
  const auto b = Read(DefinitionFile::kFiles, record);
  if (!b) return std::nullopt;
  return records::DecodeDataFileDefinition(*b);
}

std::optional<records::ScreenDefinition> DefinitionFiles::Screen(int record) const {
  const auto b = Read(DefinitionFile::kScreens, record);
  if (!b) return std::nullopt;
  return records::DecodeScreen(*b);
}

std::optional<records::ReportDefinition> DefinitionFiles::Report(int record) const {
  const auto b = Read(DefinitionFile::kReports, record);
  if (!b) return std::nullopt;
  return records::DecodeReport(*b);
}

std::optional<records::ChartDefinition> DefinitionFiles::Chart(int record) const {
  const auto b = Read(DefinitionFile::kCharts, record);
  if (!b) return std::nullopt;
  return records::DecodeChart(*b);
}

records::DataFilesNamed DefinitionFiles::DataFilesNamed() const {
  records::DataFilesNamed named;
  // The three functions hold `this` and read the file at each call. They must not be used after
  // this object is moved or destroyed.
  named.byScreen = [this](int n) -> std::optional<records::LString<20>> {
    if (auto s = Screen(n)) return s->dataFileName;
    return std::nullopt;
  };
  named.byReport = [this](int n) -> std::optional<records::LString<20>> {
    if (auto r = Report(n)) return r->dataFileName;
    return std::nullopt;
  };
  named.byChart = [this](int n) -> std::optional<records::LString<20>> {
    if (auto c = Chart(n)) return c->dataFileName;
    return std::nullopt;
  };
  return named;
}

}  // namespace programmer
