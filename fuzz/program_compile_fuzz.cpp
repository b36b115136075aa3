// A program file as the runner compiles it (runner/program_compile.h): whatever the file holds,
// the compile returns, and a program it lets run refers only to what it holds: every item's
// data file, second file and definition lie within their tables, every field number of its
// screens, reports, charts and items within its file's 100, and the header's texts within their
// fields.
#include "fuzz/fuzz_check.h"
#include "fuzz/temp_file.h"
#include "records/program_file.h"
#include "records/settings.h"
#include "runner/program_compile.h"

namespace {

bool Within(int index, size_t count) {
  const int at = runner::TableIndex(index);
  return at >= 1 && at <= static_cast<int>(count);
}

bool IsField(int field) { return field >= 0 && field <= records::kMaxFields; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto read = records::ReadProgramFile(InputFile(data, size));
  FUZZ_CHECK(read.has_value());
  const runner::CompiledProgram program = runner::CompileProgram(*read);
  records::SettingsRecord settings = records::DefaultSettings();
  runner::ApplyProgramHeader(*read, settings);
  FUZZ_CHECK(settings.companyName.length <= 30);
  for (const auto& code : settings.printerCodes) FUZZ_CHECK(code.length <= 5);
  if (runner::ProgramFault(*read, program)) return 0;

  for (const records::ProgramItem& item : program.items) {
    FUZZ_CHECK(records::IsProgramItemKind(item.kind));
    FUZZ_CHECK(Within(item.fileIndex, program.files.size()));
    switch (item.kind) {
      case records::kScreenItem: FUZZ_CHECK(Within(item.definition, program.screens.size())); break;
      case records::kReportItem: FUZZ_CHECK(Within(item.definition, program.reports.size())); break;
      case records::kChartItem: FUZZ_CHECK(Within(item.definition, program.charts.size())); break;
      default:
        if (item.operation == records::kAddDataToEof) {
          FUZZ_CHECK(Within(item.secondFile, program.files.size()));
        }
        // A negative sort field is none, as 0 is.
        FUZZ_CHECK(item.sortField1 <= records::kMaxFields &&
                   item.sortField2 <= records::kMaxFields);
        break;
    }
  }
  for (const records::DataFileDefinition& file : program.files) {
    FUZZ_CHECK(records::RecordWidth(file) <= records::kMaxRecordWidth);
  }
  for (const records::ScreenDefinition& s : program.screens) {
    FUZZ_CHECK(IsField(s.enteredBy) && IsField(s.helpField));
    for (size_t i = 0; i < s.operand1.size(); ++i) {
      FUZZ_CHECK(IsField(s.operand1[i]) && IsField(s.operand2[i]));
    }
  }
  for (const records::ReportDefinition& r : program.reports) {
    for (uint8_t f : r.selectionFields) FUZZ_CHECK(IsField(f));
    for (uint8_t f : r.sortFields) FUZZ_CHECK(IsField(f));
  }
  for (const records::ChartDefinition& c : program.charts) {
    FUZZ_CHECK(IsField(c.xField) && IsField(c.yField));
  }
  return 0;
}
