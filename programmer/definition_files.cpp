#include "programmer/definition_files.h"

#include <array>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"

namespace programmer {
namespace {

constexpr std::array<DefinitionFileInfo, 4> kInfo = {{
    {"FLORVEN", records::kDataFileDefinitionLength, records::kDataFileDefinitionLength - 2},
    {"QLORVEN", records::kScreenLength, records::kScreenUsageCountOffset},
    {"RLORVEN", records::kReportLength, records::kReportUsageCountOffset},
    {"GLORVEN", records::kChartLength, records::kChartUsageCountOffset},
}};

// Where each record keeps its own name.
constexpr std::array<int, 4> kNameOffsets = {2, records::kScreenNameOffset,
                                             records::kReportNameOffset, records::kChartNameOffset};

size_t IndexOf(DefinitionFile file) { return static_cast<size_t>(file); }

}  // namespace

const DefinitionFileInfo& InfoOf(DefinitionFile file) { return kInfo[IndexOf(file)]; }

std::optional<DefinitionFiles> DefinitionFiles::Open() {
  if (!records::FileExists(kInfo[0].name)) return std::nullopt;
  DefinitionFiles files;
  for (size_t k = 0; k < kInfo.size(); ++k) {
    auto file = records::RecordFile::Open(kInfo[k].name, kInfo[k].recordLength, k > 0);
    if (!file) return std::nullopt;
    const int count = std::min(file->Count(), records::kMaxDefinitions);
    for (int n = 1; n <= count; ++n) {
      auto record = file->Read(n);
      if (!record) break;
      files.names_[k].push_back(records::LString<20>::read(record->data() + kNameOffsets[k]));
    }
    files.files_.push_back(std::move(*file));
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
  return records::GetInt16(bytes->data() + UsageCountOffset(file));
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

}  // namespace programmer
