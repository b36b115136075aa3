// The chart's part of the definition list editor: the heading and the two axis fields.
#include <string>

#include "definer/form_kind.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/chart_definition.h"

namespace definer {
namespace {

using records::Bytes;
using records::ChartDefinition;

ChartDefinition Decode(const Bytes& record) { return records::DecodeChart(record); }


class ChartFormKind : public FormKind {
 public:
  const records::DefinitionKind& RecordKind() const override { return records::kChartKind; }
  FrameVariant Frame() const override { return FrameVariant::kChart; }

  void DrawLabels() const override {
    kit::WriteLine(1, 1, 0x1B, "Chart name");
    kit::WriteLine(1, 23, 0x1C, "Chart layout");
    kit::WriteLine(4, 24, 0x1F, "Heading :");
    kit::WriteLine(5, 29, 0x1F, "      Axile YY by : ");
    kit::WriteLine(6, 29, 0x1F, "      Axile XX by : ");
  }

  Bytes ClearDefinition() const override { return records::EncodeChart(records::NewChart()); }

  // The heading and the axes are shown only when the data file is known; row 4 is cleared first
  // so that no heading of the chart shown before stays on it.
  void ShowDefinition(const Bytes& record, const records::Dictionary& dictionary) const override {
    const ChartDefinition c = Decode(record);
    kit::FillArea(34, 78, 4, 4, ' ');
    kit::WriteAt(3, 49, 20, 0x1E, c.name.text());
    kit::WriteAt(10, 49, 20, 0x1F, c.dataFileName.text());
    const auto file = FindDataFile(dictionary, c.dataFileName);
    if (!file) return;
    kit::WriteAt(4, 34, 40, 0x1B, c.heading.text());
    ShowChosenField(6, 0x1F, c.xField, *file);
    ShowChosenField(5, 0x1E, c.yField, *file);
  }

  void ShowFieldColumns(const Bytes&, int, int, bool) const override {}

  std::vector<int> PanelRows() const override { return {3, 4, 10, 11}; }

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
    kit::FillArea(49, 78, 4, 10, ' ');
    kit::WriteAt(10, 49, 20, 0x1F, c.dataFileName.text());
  }

  void OnFieldKey(FieldKey key, Bytes& record, const FieldUnderBar& at,
                  const records::Dictionary&) const override {
    if (key == FieldKey::kEnter) return;
    const bool yAxis = key == FieldKey::kF1;
    const uint8_t kind = at.file.field(at.field).kind;
    if (kind != (yAxis ? 'N' : 'D')) {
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
