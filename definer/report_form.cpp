// The report form's part of the definition list editor: heading, selection and sort fields, lines
// per page and listing type, and each field's column, row and the two print flags.
#include <array>
#include <span>
#include <string>

#include "definer/form_kind.h"
#include "kit/attributes.h"
#include "kit/help_pages.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "records/report_definition.h"

namespace definer {

namespace attr = kit::attr;

namespace {

using records::Bytes;
using records::ReportDefinition;

const char kTotalQuestion[] = "INCLUDE FILED\"S TOTAL (YES/NO)?,  ";
const char kNameQuestion[] = "INCLUDE FILED\"S NAME (YES/NO)?,  ";
const char kTypeQuestion[] = "SELECT [F]orm or [L]ine TYPE of listing,  ";

ReportDefinition Decode(const Bytes& record) { return records::DecodeReport(record); }

// Both texts are three characters wide, so a NO also covers the last letter of an earlier YES.
std::string YesNo(int16_t flag) { return flag != 0 ? "YES" : "NO "; }

std::string Padded(std::string text, size_t width) {
  // This works both ways: a short text is filled up with blanks, and one longer than the width is
  // cut to it.
  text.resize(width, ' ');
  return text;
}

// The slots' fields on rows firstRow.. (the first line led by the file name), the rest of the
// rows up to lastRow blanked. Every slot that holds a number gets its line, also one naming a
// field the file no longer has: the number is still stored, so the screen shows it.
void ShowSlots(std::span<const uint8_t> slots, int firstRow, int lastRow,
               const records::DataFileDefinition& file, const std::string& fileName) {
  std::string line = Padded(fileName, 20) + ",";
  int k = 0;
  for (uint8_t slot : slots) {
    if (slot == 0) continue;
    line += Padded(FieldNameText(file, slot), 15);
    kit::WriteLine(firstRow + k, 36, attr::kLabel3, line);
    ++k;
    line = std::string(21, ' ');
  }
  kit::FillArea({.top = firstRow + k, .left = 36, .bottom = lastRow, .right = 78}, ' ');
}

void ShowSelectionAndSort(const ReportDefinition& r, const records::Dictionary& dictionary) {
  const auto file = FindDataFile(dictionary, r.dataFileName);
  if (!file) {
    kit::FillArea({.top = 5, .left = 36, .bottom = 9, .right = 78}, ' ');
    return;
  }
  kit::WriteAt(10, 49, 20, attr::kText, r.dataFileName.text());
  ShowSlots(r.selectionFields, 5, 7, *file, r.dataFileName.text());
  ShowSlots(r.sortFields, 8, 9, *file, r.dataFileName.text());
}

// F1 and F2: a field already in a slot leaves it; another takes the first empty slot (0). False
// when every slot is taken.
bool ToggleSlot(std::span<uint8_t> slots, int field) {
  // The whole list is searched for the field before an empty slot is taken. With {0, 7, 0} and
  // field 7, a single pass would put a second 7 in the first slot instead of removing the one
  // already there. Field numbers start at 1, so an empty slot cannot match here.
  for (uint8_t& slot : slots) {
    if (slot == field) {
      slot = 0;
      return true;
    }
  }
  for (uint8_t& slot : slots) {
    if (slot == 0) {
      slot = static_cast<uint8_t>(field);
      return true;
    }
  }
  return false;
}

// Column, row and the two print flags of each field.
const FormLayout kLayout = {
    .screen = {.lines = {HeadingRule(12, 78), HeadingRule(14, 78), ColumnLine(63), ColumnLine(67),
                         ColumnLine(71), ColumnLine(75)},
               .labels = {{1, 1, attr::kLabel1, "Report name"},
                          {1, 23, attr::kLabel2, "Report layout"},
                          {13, 64, attr::kLabel3, "Col"},
                          {13, 68, attr::kLabel3, "Row"},
                          {4, 24, attr::kText, "Heading :"},
                          {5, 22, attr::kText, "Selected by : "},
                          {8, 24, attr::kText, "Sorted by :"},
                          {11, 27, attr::kText, "Number of line/page :           "},
                          {12, 72, attr::kLabel3, "Include"},
                          {13, 72, attr::kLabel3, "Tot"},
                          {13, 76, attr::kLabel3, "Nam"}}},
    .panelRows = {3, 4, 10, 11},
    .fieldColumns = {{64, 3}, {68, 3}, {72, 3}, {76, 3}},
    .otherFile = {"  0", "  0", "NO ", "NO "},
};

class ReportFormKind : public FormKind {
 public:
  const records::DefinitionKind& RecordKind() const override { return records::kReportKind; }
  const FormLayout& Layout() const override { return kLayout; }

  Bytes ClearDefinition() const override { return records::EncodeReport(records::NewReport()); }

  void ShowDefinition(const Bytes& record, const records::Dictionary& dictionary) const override {
    const ReportDefinition r = Decode(record);
    kit::FillArea({.top = 4, .left = 34, .bottom = 4, .right = 78}, ' ');
    kit::WriteAt(3, 49, 20, attr::kHighlight, r.name.text());
    kit::WriteAt(4, 34, 40, attr::kLabel1, r.heading.text());
    kit::WriteLine(11, 48, attr::kLabel2, Digits(r.linesPerPage, 3));
    kit::WriteLine(11, 60, attr::kText, TypeText(r.listingType).substr(0, 11));
    ShowSelectionAndSort(r, dictionary);
  }

  std::vector<std::string> FieldColumnTexts(const Bytes& record, int field) const override {
    const ReportDefinition r = Decode(record);
    // Fields count from 1 and the arrays from 0, so field 1 reads index 0. The four texts must
    // stay in the order of the layout's fieldColumns.
    const size_t i = static_cast<size_t>(field - 1);
    return {Digits(r.columns[i], 3), Digits(r.rows[i], 3), YesNo(r.includeTotal[i]),
            YesNo(r.includeName[i])};
  }

  // Lines per page, then the listing type.
  void PanelRow11(Bytes& record, const records::Dictionary&) const override {
    ReportDefinition r = Decode(record);
    const auto lines = kit::AskNumber(2, 0, 11, 49, kit::help::kLinesPerPage);
    if (!lines) {
      kit::WriteLine(11, 48, attr::kLabel2, Digits(r.linesPerPage, 3));
      return;
    }
    r.linesPerPage = static_cast<uint8_t>(lines->value);
    kit::WriteLine(11, 48, attr::kLabel2, Digits(r.linesPerPage, 3));
    record = records::EncodeReport(r);

    kit::WriteLine(11, 67, attr::kLabel2, "LINE/FORM");
    const kit::KeyEvent key = kit::AskKey(attr::kText, kTypeQuestion, kit::help::kLineOrForm);
    if (!key.IsEscape()) {
      r.listingType = key.IsLetter('F') ? records::kListingForm : records::kListingLine;
      record = records::EncodeReport(r);
    }
    kit::WriteLine(11, 60, attr::kText, TypeText(r.listingType));
  }

  std::string Heading(const Bytes& record) const override { return Decode(record).heading.text(); }

  void SetHeading(Bytes& record, const std::string& heading) const override {
    ReportDefinition r = Decode(record);
    r.heading = records::LString<40>::of(heading);
    record = records::EncodeReport(r);
  }

  // The columns, rows and flags belong to the old file's fields, and so do the selection and
  // sort fields.
  void ChangeFile(Bytes& record, const records::Dictionary&) const override {
    ReportDefinition r = Decode(record);
    r.selectionFields = {};
    r.sortFields = {};
    r.columns = {};
    r.rows = {};
    r.includeTotal = {};
    r.includeName = {};
    record = records::EncodeReport(r);
    kit::FillArea({.top = 5, .left = 36, .bottom = 9, .right = 78}, ' ');
    kit::WriteAt(10, 49, 20, attr::kText, r.dataFileName.text());
  }

  void OnFieldKey(FieldKey key, Bytes& record, const FieldUnderBar& at,
                  const records::Dictionary& dictionary) const override {
    ReportDefinition r = Decode(record);
    if (key == FieldKey::kF1 || key == FieldKey::kF2) {
      const bool selection = key == FieldKey::kF1;
      const bool done =
          selection ? ToggleSlot(r.selectionFields, at.field) : ToggleSlot(r.sortFields, at.field);
      if (!done) {
        kit::ShowError(selection ? "YOU CAN SELECT ONLY 3 DATA SELECTION TYPES   "
                                 : "YOU CAN SELECT ONLY 2 SORT SELECTION TYPES   ");
      }
      record = records::EncodeReport(r);
      ShowSelectionAndSort(r, dictionary);
      return;
    }

    const size_t i = static_cast<size_t>(at.field - 1);
    const auto column = kit::AskNumber(3, 0, at.row, 64, kit::help::kFieldColumnAndRow);
    if (!column) return;
    r.columns[i] = static_cast<int16_t>(column->value);
    record = records::EncodeReport(r);

    const auto row = kit::AskNumber(3, 0, at.row, 68, kit::help::kFieldColumnAndRow);
    if (!row) return;
    r.rows[i] = static_cast<int16_t>(row->value);
    record = records::EncodeReport(r);

    r.includeTotal[i] =
        kit::AskYesNo(attr::kPrompt, kTotalQuestion, kit::help::kIncludeTotal) ? 1 : 0;
    kit::WriteLine(at.row, 72, attr::kText, YesNo(r.includeTotal[i]));
    record = records::EncodeReport(r);

    r.includeName[i] = kit::AskYesNo(attr::kPrompt, kNameQuestion, kit::help::kIncludeName) ? 1 : 0;
    record = records::EncodeReport(r);
  }

  std::string FieldPrompt() const override {
    return std::string("[ENTER] to update field,  ") + "F1 - select field for data selection,   " +
           "F2 - select field for data sorting,  ";
  }
};

}  // namespace

// Built on the first call and shared by all callers, which works because the object holds no data:
// every setting lives in the record passed to it.
const FormKind& ReportForm() {
  static const ReportFormKind kind;
  return kind;
}

}  // namespace definer
