// The chart's part of the definition list editor: the heading and the two axis fields.
#include <string>

#include "definer/form_kind.h"
#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/chart_definition.h"
#include "records/field_kind.h"

namespace definer {

namespace attr = kit::attr;
namespace box = kit::box;

namespace {

using records::Bytes;
using records::ChartDefinition;

ChartDefinition Decode(const Bytes& record) { return records::DecodeChart(record); }

// No per-field columns: the lines stop at column 63, which closes them.
const FormLayout kLayout = {
    .screen = {.lines = {HeadingRule(12, 63), HeadingRule(14, 63),
                         kit::Down(63, 13, 21, box::kDown,
                                   {{12, box::kTopRight}, {14, box::kTeeLeft}})},
               .labels = {{1, 1, attr::kLabel1, "Chart name"},
                          {1, 23, attr::kLabel2, "Chart layout"},
                          {4, 24, attr::kText, "Heading :"},
                          {5, 29, attr::kText, "      Axile YY by : "},
                          {6, 29, attr::kText, "      Axile XX by : "}}},
    .panelRows = {3, 4, 10, 11},
    .fieldColumns = {},
    .otherFile = {},
};

class ChartFormKind : public FormKind {
 public:
  const records::DefinitionKind& RecordKind() const override { return records::kChartKind; }
  const FormLayout& Layout() const override { return kLayout; }

  Bytes ClearDefinition() const override { return records::EncodeChart(records::NewChart()); }

  // The heading and the axes are shown only when the data file is known; row 4 is cleared first
  // so that no heading of the chart shown before stays on it.
  void ShowDefinition(const Bytes& record, const records::Dictionary& dictionary) const override {
    const ChartDefinition c = Decode(record);
    kit::FillArea({.top = 4, .left = 34, .bottom = 4, .right = 78}, ' ');
    kit::WriteAt(3, 49, 20, attr::kHighlight, c.name.text());
    kit::WriteAt(10, 49, 20, attr::kText, c.dataFileName.text());
    const auto file = FindDataFile(dictionary, c.dataFileName);
    if (!file) return;
    kit::WriteAt(4, 34, 40, attr::kLabel1, c.heading.text());
    ShowChosenField(6, attr::kText, c.xField, *file);
    ShowChosenField(5, attr::kHighlight, c.yField, *file);
  }

  std::vector<std::string> FieldColumnTexts(const Bytes&, int) const override { return {}; }

  void PanelRow11(Bytes&, const records::Dictionary&) const override {}

  std::string Heading(const Bytes& record) const override { return Decode(record).heading.text(); }

  void SetHeading(Bytes& record, const std::string& heading) const override {
    ChartDefinition c = Decode(record);
    c.heading = records::LString<40>::of(heading);
    record = records::EncodeChart(c);
  }

  // The axes name fields of the old file; the heading stays.
  void ChangeFile(Bytes& record, const records::Dictionary&) const override {
    ChartDefinition c = Decode(record);
    c.xField = 0;
    c.yField = 0;
    record = records::EncodeChart(c);
    kit::FillArea({.top = 4, .left = 49, .bottom = 10, .right = 78}, ' ');
    kit::WriteAt(10, 49, 20, attr::kText, c.dataFileName.text());
  }

  void OnFieldKey(FieldKey key, Bytes& record, const FieldUnderBar& at,
                  const records::Dictionary&) const override {
    if (key == FieldKey::kEnter) return;
    const bool yAxis = key == FieldKey::kF1;
    const uint8_t kind = at.file.field(at.field).kind;
    if (kind != (yAxis ? records::kNumberKind : records::kDateKind)) {
      kit::Beep();
      kit::ShowError(yAxis ? "Y axile must be a NUMERIC field " : "X axile must be DATE field ");
      return;
    }
    ChartDefinition c = Decode(record);
    (yAxis ? c.yField : c.xField) = static_cast<uint8_t>(at.field);
    record = records::EncodeChart(c);
  }

  std::string FieldPrompt() const override {
    return std::string("F1 - select numeric field for Y axile,  ") +
           "F2 - select date field for X axile,  ";
  }
};

}  // namespace

const FormKind& ChartForm() {
  static const ChartFormKind kind;
  return kind;
}

}  // namespace definer
