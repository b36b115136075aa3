// The four definition files as the program designer reads them: FLORVEN, QLORVEN, RLORVEN and
// GLORVEN, their name tables (filled once at start), their records and usage counts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programmer/program_lines.h"
#include "records/record_file.h"

namespace programmer {

enum class DefinitionFile { kFiles, kScreens, kReports, kCharts };

struct DefinitionFileInfo {
  const char* name;
  int recordLength;
  int usageCountOffset;  // the 16-bit number of saved programs that use the definition
};
const DefinitionFileInfo& InfoOf(DefinitionFile file);

inline int UsageCountOffset(DefinitionFile file) { return InfoOf(file).usageCountOffset; }

class DefinitionFiles : public Definitions {
 public:
  // Opens the four files in the current directory: FLORVEN must exist (nothing otherwise), the
  // other three are created empty when missing. The name tables are filled from them.
  static std::optional<DefinitionFiles> Open();

  std::optional<records::DataFileDefinition> File(int record) const override;
  std::optional<records::ScreenDefinition> Screen(int record) const override;
  std::optional<records::ReportDefinition> Report(int record) const override;
  std::optional<records::ChartDefinition> Chart(int record) const override;
  const std::vector<records::LString<20>>& FileNames() const override { return names_[0]; }
  const std::vector<records::LString<20>>& ScreenNames() const override { return names_[1]; }
  const std::vector<records::LString<20>>& ReportNames() const override { return names_[2]; }
  const std::vector<records::LString<20>>& ChartNames() const override { return names_[3]; }

  // Records in the file, all of them (the name tables hold the first 100).
  int Count(DefinitionFile file) const;
  // The usage count of a record; nothing when it cannot be read.
  std::optional<int16_t> UsageCount(DefinitionFile file, int record) const;

 private:
  DefinitionFiles() = default;
  std::optional<records::Bytes> Read(DefinitionFile file, int record) const;

  std::vector<records::RecordFile> files_;
  std::array<std::vector<records::LString<20>>, 4> names_;
};

}  // namespace programmer
