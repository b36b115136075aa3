#include "runner/program_compile.h"

#include "records/field_kind.h"
#include "records/program_item.h"

namespace runner {
namespace {

constexpr int kMaxRow = 21;  // the designers keep fields within the work area
constexpr int kMaxColumn = 79;
constexpr int kMaxOperator = 4;
constexpr int kMaxOrder = 9;

bool IsField(int n) { return n >= 0 && n <= records::kMaxFields; }

template <class T>
bool Within(int index, const std::vector<T>& table) {
  return TableIndex(index) <= static_cast<int>(table.size());
}

std::string Item(size_t k) { return "item " + std::to_string(k + 1) + ": "; }

std::optional<std::string> FileFault(const records::DataFileDefinition& def) {
  if (records::RecordWidth(def) > records::kMaxRecordWidth) return "a record wider than 238";
  for (const records::FieldSlot& f : def.fields) {
    if (f.kind == records::kNumberKind && f.size + f.decimals > records::kMaxNumberDigits) {
      return "a number of over 9 digits";
    }
  }
  return std::nullopt;
}

std::optional<std::string> ScreenFault(const records::ScreenDefinition& s) {
  if (!IsField(s.enteredBy) || !IsField(s.helpField)) return "a key or help field beyond 100";
  for (size_t i = 0; i < records::kMaxFields; ++i) {
    if (!IsField(s.operand1[i]) || !IsField(s.operand2[i])) return "an operand beyond field 100";
    if (s.operation[i] > kMaxOperator) return "an operator beyond 4";
    if (s.calculationOrder[i] > kMaxOrder) return "a calculation order beyond 9";
    if (s.columns[i] > kMaxColumn || s.rows[i] > kMaxRow) return "a field off the screen";
  }
  return std::nullopt;
}

std::optional<std::string> ItemFault(const records::ProgramItem& item, const CompiledProgram& p) {
  if (!Within(item.fileIndex, p.files)) return "a file beyond the file blocks";
  // A negative field number is none, as 0 is.
  if (item.sortField1 > records::kMaxFields || item.sortField2 > records::kMaxFields) {
    return "a sort field beyond 100";
  }
  switch (item.kind) {
    case records::kScreenItem:
      if (!Within(item.definition, p.screens)) return "a screen beyond the screen blocks";
      break;
    case records::kReportItem:
      if (!Within(item.definition, p.reports)) return "a report beyond the report blocks";
      break;
    case records::kChartItem:
      if (!Within(item.definition, p.charts)) return "a chart beyond the chart blocks";
      break;
    case records::kMaintenanceItem:
      if (item.operation == records::kAddDataToEof) {
        if (!Within(item.secondFile, p.files)) return "a second file beyond the file blocks";
        for (int16_t v : item.settings) {
          if (v > records::kMaxFields) return "a field setting beyond field 100";
        }
      }
      break;
  }
  return std::nullopt;
}

}  // namespace

CompiledProgram CompileProgram(const records::ProgramContents& contents) {
  CompiledProgram p;
  p.files = contents.files;
  for (const records::ScreenBlock& b : contents.screens) p.screens.push_back(b.screen);
  for (const records::ReportBlock& b : contents.reports) p.reports.push_back(b.report);
  for (const records::ChartBlock& b : contents.charts) p.charts.push_back(b.chart);
  p.items = contents.items;
  return p;
}

void ApplyProgramHeader(const records::ProgramContents& contents,
                        records::SettingsRecord& settings) {
  if (contents.header) records::ApplyHeader(*contents.header, settings);
}

std::optional<std::string> ProgramFault(const records::ProgramContents& contents,
                                        const CompiledProgram& p) {
  if (contents.overflow) return "more blocks or items than a program holds";
  if (contents.cutShort) return "the file ends inside a block or a line";
  for (size_t k = 0; k < p.files.size(); ++k) {
    if (auto fault = FileFault(p.files[k])) return "file " + std::to_string(k + 1) + ": " + *fault;
  }
  for (size_t k = 0; k < p.screens.size(); ++k) {
    if (auto fault = ScreenFault(p.screens[k])) {
      return "screen " + std::to_string(k + 1) + ": " + *fault;
    }
  }
  for (const records::ReportDefinition& r : p.reports) {
    for (int f : r.selectionFields) {
      if (!IsField(f)) return "a report's selection field beyond 100";
    }
    for (int f : r.sortFields) {
      if (!IsField(f)) return "a report's sort field beyond 100";
    }
  }
  for (const records::ChartDefinition& c : p.charts) {
    if (!IsField(c.xField) || !IsField(c.yField)) return "a chart's axis beyond field 100";
  }
  for (size_t k = 0; k < p.items.size(); ++k) {
    if (auto fault = ItemFault(p.items[k], p)) return Item(k) + *fault;
  }
  return std::nullopt;
}

std::string DamagedProgramMessage(const std::string& fileName) {
  return "PROGRAM FILE " + fileName + " IS DAMAGED  ";
}

}  // namespace runner
