// The four definition files as the program designer reads them: FLORVEN, QLORVEN, RLORVEN and
// GLORVEN, their name tables (filled once at start), their records and usage counts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "records/program_uses.h"
#include "records/record_file.h"

namespace programmer {

enum class DefinitionFile { kFiles, kScreens, kReports, kCharts };

struct DefinitionFileInfo {
  const char* name;
  int recordLength;
  int usageCountOffset;  // the 16-bit number of saved programs that use the definition
};
const DefinitionFileInfo& InfoOf(DefinitionFile file);

class DefinitionFiles {
 public:
  // Opens the four files in the current directory: FLORVEN must exist (nothing otherwise), the
  // other three are created empty when missing. The name tables are filled from them.
  static std::optional<DefinitionFiles> Open();

  std::optional<records::DataFileDefinition> File(int record) const;
  std::optional<records::ScreenDefinition> Screen(int record) const;
  std::optional<records::ReportDefinition> Report(int record) const;
  std::optional<records::ChartDefinition> Chart(int record) const;

  // The names of the first 100 records of each file: entry k - 1 is record k.
  const records::NameTables& Names() const { return names_; }
  // The data file a screen, report or chart names now.
  records::DataFilesNamed DataFilesNamed() const;

  // Records in the file, all of them (the name tables hold the first 100).
  int Count(DefinitionFile file) const;
  // The usage count of a record; nothing when it cannot be read.
  std::optional<int16_t> UsageCount(DefinitionFile file, int record) const;

 private:
  DefinitionFiles() = default;
  std::optional<records::Bytes> Read(DefinitionFile file, int record) const;

  std::vector<records::RecordFile> files_;
  records::NameTables names_;
};

}  // namespace programmer
