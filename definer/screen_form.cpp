// The data-entry screen's part of the definition list editor: the entered-by and help fields,
// the screen type, and each field's place on the screen, formula and calculation order.
#include <string>

#include "definer/form_kind.h"
#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/help_pages.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "records/field_kind.h"
#include "records/screen_definition.h"

namespace definer {

namespace attr = kit::attr;
namespace box = kit::box;

namespace {

using records::Bytes;
using records::ScreenDefinition;

const char kTypeQuestion[] = "SELECT [F]orm or [L]ine TYPE of listing,  ";
const char kOperatorQuestion[] = "ENTER : blank, +, -, *, / ";
// The position of a sign is the code stored in the record: 0 is blank, 1 is +, 2 is -, 3 is * and
// 4 is /. Changing the order would change the meaning of stored formulas.
const char kOperators[] = " +-*/";

ScreenDefinition Decode(const Bytes& record) { return records::DecodeScreen(record); }

// A code above 4 would index past the signs, so it is shown as a question mark.
char OperatorChar(uint8_t op) { return op <= 4 ? kOperators[op] : '?'; }

// Column, row, formula and calculation order of each field; the order's line starts under the
// heading rule of row 14.
const FormLayout kLayout = {
    .screen = {.lines = {HeadingRule(12, 78), HeadingRule(14, 78), ColumnLine(63), ColumnLine(67),
                         ColumnLine(71), kit::Down(77, 15, 21, box::kDown, {{14, box::kTeeDown}})},
               .labels = {{1, 1, attr::kLabel1, "Screen name"},
                          {1, 23, attr::kLabel2, "Screen layout"},
                          {13, 64, attr::kLabel3, "Col"},
                          {13, 68, attr::kLabel3, "Row"},
                          {5, 29, attr::kText, "Screen entered by :"},
                          {6, 29, attr::kText, "  Help entered by :"},
                          {13, 72, attr::kLabel3, "Formula"}}},
    .panelRows = {3, 10, 11},
    .fieldColumns = {{64, 3}, {68, 3}, {72, 5}, {78, 1}},
    .otherFile = {"  0", "  0", "     ", " "},
};

class ScreenFormKind : public FormKind {
 public:
  const records::DefinitionKind& RecordKind() const override { return records::kScreenKind; }
  const FormLayout& Layout() const override { return kLayout; }

  Bytes ClearDefinition() const override { return records::EncodeScreen(records::NewScreen()); }

  void ShowDefinition(const Bytes& record, const records::Dictionary& dictionary) const override {
    const ScreenDefinition s = Decode(record);
    kit::WriteAt(3, 49, 20, attr::kHighlight, s.name.text());
    kit::WriteAt(10, 49, 20, attr::kText, s.dataFileName.text());
    kit::WriteLine(11, 60, attr::kText, TypeText(s.screenType).substr(0, 11));
    const auto file = FindDataFile(dictionary, s.dataFileName);
    // The data file name is shown even when the file is not found; only the two field names need
    // its record.
    if (!file) return;
    ShowChosenField(5, attr::kHighlight, s.enteredBy, *file);
    ShowChosenField(6, attr::kText, s.helpField, *file);
  }

  std::vector<std::string> FieldColumnTexts(const Bytes& record, int field) const override {
    const ScreenDefinition s = Decode(record);
    const size_t i = static_cast<size_t>(field - 1);
    // The formula text fills its five columns exactly: operands 12 and 3 with operator 1 give "12+
    // 3". The calculation order has a single column and shows one digit.
    return {Digits(s.columns[i], 3), Digits(s.rows[i], 3),
            Digits(s.operand1[i], 2) + OperatorChar(s.operation[i]) + Digits(s.operand2[i], 2),
            Digits(s.calculationOrder[i], 1)};
  }

  void PanelRow11(Bytes& record, const records::Dictionary&) const override {
    ScreenDefinition s = Decode(record);
    kit::WriteLine(11, 67, attr::kLabel2, "LINE/FORM");
    const kit::KeyEvent key = kit::AskKey(attr::kText, kTypeQuestion, kit::help::kLineOrForm);
    if (!key.IsEscape()) {
      s.screenType = key.IsLetter('F') ? records::kScreenForm : records::kScreenLine;
      record = records::EncodeScreen(s);
    }
    kit::WriteLine(11, 60, attr::kText, TypeText(s.screenType));
  }

  // Row 4 is not among this kind's panelRows, so there is no heading to give or to store.
  std::string Heading(const Bytes&) const override { return ""; }
  void SetHeading(Bytes&, const std::string&) const override {}

  // Places and the two chosen fields belong to the old file's fields; formulas and calculation
  // orders stay.
  void ChangeFile(Bytes& record, const records::Dictionary&) const override {
    ScreenDefinition s = Decode(record);
    s.enteredBy = 0;
    s.helpField = 0;
    s.columns = {};
    s.rows = {};
    record = records::EncodeScreen(s);
    kit::FillArea({.top = 4, .left = 49, .bottom = 10, .right = 78}, ' ');
    kit::WriteAt(10, 49, 20, attr::kText, s.dataFileName.text());
  }

  void OnFieldKey(FieldKey key, Bytes& record, const FieldUnderBar& at,
                  const records::Dictionary&) const override {
    ScreenDefinition s = Decode(record);
    const auto store = [&] { record = records::EncodeScreen(s); };
    if (key == FieldKey::kF1) {
      s.enteredBy = static_cast<uint8_t>(at.field);
      store();
      return;
    }
    if (key == FieldKey::kF2) {
      s.helpField = static_cast<uint8_t>(at.field);
      store();
      return;
    }

    const size_t i = static_cast<size_t>(at.field - 1);
    const int width = records::FieldWidth(at.file, at.field);
    for (;;) {
      const auto column = kit::AskNumber(3, 0, at.row, 64, kit::help::kFieldColumnAndRow);
      if (!column) return;
      if (column->value + width > 79) {
        kit::ShowError("INVALID LOCATION   ");
        continue;
      }
      s.columns[i] = static_cast<uint8_t>(column->value);
      store();
      break;
    }
    for (;;) {
      const auto row = kit::AskNumber(3, 0, at.row, 68, kit::help::kFieldColumnAndRow);
      if (!row) return;
      if (row->value > 21) {
        kit::ShowError("INVALID LOCATION    ");
        continue;
      }
      s.rows[i] = static_cast<uint8_t>(row->value);
      store();
      break;
    }

    if (at.file.field(at.field).kind == records::kNumberKind && !EnterFormula(s, i, at.row, store))
      return;

    const auto order = kit::AskNumber(1, 0, at.row, 78, kit::help::kFormulaAndOrder);
    if (!order) return;
    s.calculationOrder[i] = static_cast<uint8_t>(order->value);
    store();
  }

  std::string FieldPrompt() const override {
    return std::string("[ENTER] to update field,  ") + "F1 - select field to ask for screen,  " +
           "F2 - select field for help,   ";
  }

 private:
  // Operand 1, the operator and operand 2 of a numeric field. False when left with ESC.
  template <typename Store>
  static bool EnterFormula(ScreenDefinition& s, size_t i, int row, const Store& store) {
    const auto operand1 = kit::AskNumber(2, 0, row, 72, kit::help::kFormulaAndOrder);
    if (!operand1) return false;
    s.operand1[i] = static_cast<uint8_t>(operand1->value);
    if (operand1->value == 0) {
      s.operation[i] = 0;
      s.operand2[i] = 0;
      s.calculationOrder[i] = 0;
      store();
      return true;
    }
    store();

    if (s.operation[i] > 4) s.operation[i] = 0;  // a damaged operator is not kept
    kit::WriteAt(row, 74, 1, attr::kText, std::string(1, box::kLightShade));
    const kit::KeyEvent key =
        kit::AskKey(attr::kPrompt, kOperatorQuestion, kit::help::kFormulaAndOrder);
    if (key.IsEscape()) {
      kit::WriteAt(row, 74, 1, attr::kText, std::string(1, OperatorChar(s.operation[i])));
      return false;
    }
    for (uint8_t op = 1; op <= 4; ++op) {
      if (key.IsChar(static_cast<uint8_t>(kOperators[op]))) s.operation[i] = op;
    }
    kit::WriteAt(row, 74, 1, attr::kText, std::string(1, OperatorChar(s.operation[i])));
    if (s.operation[i] == 0) {
      s.operand2[i] = 0;
      s.calculationOrder[i] = 0;
      store();
      return true;
    }
    store();

    const auto operand2 = kit::AskNumber(2, 0, row, 75, kit::help::kFormulaAndOrder);
    if (!operand2) return false;
    s.operand2[i] = static_cast<uint8_t>(operand2->value);
    if (operand2->value == 0) {
      s.operand1[i] = 0;
      s.operation[i] = 0;
      s.calculationOrder[i] = 0;
    }
    store();
    return true;
  }
};

}  // namespace

// One object without data serves all callers; it is built on the first call.
const FormKind& ScreenForm() {
  static const ScreenFormKind kind;
  return kind;
}

}  // namespace definer
