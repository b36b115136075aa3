// The field settings of a maintenance item, the last step of the item dialogue: the fields of the
// item's file in a list of 9 rows, each with the setting of the item's operation, the one or two
// sort fields under it, and for "add data to EOF" the receiving file's fields beside it. Each
// operation declares what its screen looks like and what ENTER does; the rules are in
// field_settings.h.
#include <string>
#include <vector>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/help_pages.h"
#include "kit/key_codes.h"
#include "kit/layout.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "programmer/designer.h"
#include "programmer/field_settings.h"
#include "records/field_kind.h"
#include "records/program_item.h"
#include "records/text.h"

namespace programmer {
namespace {

using records::DataFileDefinition;

// A number right-aligned in its columns.
std::string RightAligned(int n, int width) {
  return records::RightAligned(std::to_string(n), width);
}

// The field's name as stored, or nothing for no field.
std::string FieldName(const DataFileDefinition& file, int field) {
  if (field < 1 || field > records::kMaxFields) return "";
  return file.field(field).name.text();
}

// The field lists: 9 fields from row 10, scrolling at the ends; the page keys move the list and
// leave the bar where it is. The receiving file's list has no bar: only the page keys move it.
kit::ListOptions FieldListOptions() {
  using Jump = kit::ListJump;
  kit::ListOptions o;
  o.firstRow = 10;
  o.rows = 9;
  o.home = Jump{Jump::From::kStart, 0, Jump::Bar::kStays};
  o.pgUp = Jump{Jump::From::kShown, -9, Jump::Bar::kStays};
  o.pgDn = Jump{Jump::From::kShown, 9, Jump::Bar::kStays};
  o.end = Jump{Jump::From::kCount, -8, Jump::Bar::kStays};
  return o;
}
kit::ListOptions ReceivingListOptions() {
  kit::ListOptions o = FieldListOptions();
  o.arrows = kit::ListOptions::Arrows::kNone;
  return o;
}

// The field under the bar, for what ENTER does on it.
struct FieldUnderBar {
  const DataFileDefinition& from;
  const DataFileDefinition& to;  // add data to EOF: the receiving file
  int toCount;
  int field;
  int row;
};

// A column of the field list: where it stands and what it shows for field f of the item's file
// with setting s.
struct SettingsColumn {
  int col;
  uint8_t attr;
  std::string (*text)(const DataFileDefinition& from, int f, int16_t s);
};

// What one operation's settings look like and what ENTER does in them.
struct SettingsScreen {
  kit::Layout around;     // the labels of rows 7..9 and the lines beside the list
  kit::Layout underList;  // row 19, painted again with the list
  std::vector<SettingsColumn> columns;
  int listEnd;  // the list's cells are columns 55..listEnd, blanked below its last field
  int barEnd;
  const char* prompt;
  // The receiving file of "add data to EOF": its name on row 8, its fields' list at column 68
  // that the page keys move, and F3.
  bool receiving;
  // ESC is refused while no field leads (compress).
  bool needsSortField;
  // ENTER on a field; nullptr when ENTER does nothing.
  void (*enter)(const FieldUnderBar& at, int16_t& setting);
};

std::string NameColumn(const DataFileDefinition& from, int f, int16_t) {
  return FieldName(from, f);
}
std::string ShortNameColumn(const DataFileDefinition& from, int f, int16_t) {
  std::string name = FieldName(from, f).substr(0, 9);
  name.resize(9, ' ');
  return name;
}
std::string LinkColumn(const DataFileDefinition&, int, int16_t s) { return RightAligned(s, 3); }
std::string ClearColumn(const DataFileDefinition&, int, int16_t s) {
  return s > 0 ? "clear" : "     ";
}
std::string CompressColumn(const DataFileDefinition&, int, int16_t s) {
  return CompressSettingText(s);
}

void EnterLink(const FieldUnderBar& at, int16_t& setting) {
  const auto edit = kit::AskNumber(2, 0, at.row, 65, kit::help::kReceivingField);
  if (!edit) return;
  if (auto refusal = RefuseLink(at.from, at.field, at.to, at.toCount, edit->value)) {
    kit::ShowError(*refusal);
  } else {
    setting = static_cast<int16_t>(edit->value);
  }
}
void EnterClear(const FieldUnderBar&, int16_t& setting) {
  setting = setting == 0 ? records::kClearField : 0;
}
void EnterCompress(const FieldUnderBar& at, int16_t& setting) {
  const bool numeric = at.from.field(at.field).kind == records::kNumberKind;
  std::string question = "replace by : 1 - greater, 2 - smaller;";
  if (numeric) question += ", 3 - add next, 4 - substract next, ";
  for (;;) {
    const kit::KeyEvent answer =
        kit::AskKey(kit::attr::kText, question, kit::help::kCompressSetting);
    if (answer.IsEscape()) return;
    if (answer.extended) continue;
    if (auto value = CompressSettingForKey(answer.code, numeric)) {
      setting = *value;
      return;
    }
  }
}

// n of the line across, for the headings that a line runs through.
std::string Rule(int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(kit::box::kAcross));
}

const std::string kFieldsText = Rule(1) + " Fields " + Rule(12);
const std::string kEnteredByText = Rule(3) + " Entered by " + Rule(9);
const std::string kSortedByText = Rule(3) + " Sorted by " + Rule(10);
const std::string kLinksText =
    "from " + Rule(3) + " to#" + static_cast<char>(kit::box::kCross) + Rule(1) + " to file";
const std::string kLinksUnderText = Rule(1) + " Entered by " + Rule(1) + " PgDn PgUp";

const kit::Label kFieldsHeading = {9, 58, kit::attr::kHighlight, kFieldsText};
const kit::Layout kEnteredBy = {.labels = {{19, 55, kit::attr::kHighlight, kEnteredByText}}};
const SettingsColumn kName = {58, kit::attr::kText, NameColumn};

// By operation, from sort file (1) to compress data (4).
const SettingsScreen kScreens[] = {
    {.around = {.labels = {kFieldsHeading}},
     .underList = {.labels = {{19, 55, kit::attr::kHighlight, kSortedByText}}},
     .columns = {kName},
     .listEnd = 78,
     .barEnd = 72,
     .prompt = "[ESC]ape, F1 - sort by  ",
     .receiving = false,
     .needsSortField = false,
     .enter = nullptr},
    {.around = {.labels = {kFieldsHeading}},
     .underList = kEnteredBy,
     .columns = {kName, {73, kit::attr::kLabel3, ClearColumn}},
     .listEnd = 78,
     .barEnd = 72,
     .prompt = "[ESC]ape, [ENTER] - select, F1 - enter by",
     .receiving = false,
     .needsSortField = false,
     .enter = EnterClear},
    {.around = {.lines = {kit::Down(67, 10, 18, kit::box::kDown)},
                .labels = {{7, 55, kit::attr::kHighlight, "frm"},
                           {8, 55, kit::attr::kHighlight, " to"},
                           {9, 55, kit::attr::kHighlight, kLinksText}}},
     .underList = {.labels = {{19, 55, kit::attr::kHighlight, kLinksUnderText}}},
     .columns = {{55, kit::attr::kText, ShortNameColumn}, {64, kit::attr::kHighlight, LinkColumn}},
     .listEnd = 66,
     .barEnd = 63,
     .prompt = "[ESC]ape, [ENTER] - select, F1 - enter by, F3 - fields with same name ",
     .receiving = true,
     .needsSortField = false,
     .enter = EnterLink},
    {.around = {.labels = {kFieldsHeading}},
     .underList = kEnteredBy,
     .columns = {kName, {73, kit::attr::kLabel3, CompressColumn}},
     .listEnd = 78,
     .barEnd = 72,
     .prompt = "[ESC]ape, [ENTER] - select, F1 - enter by",
     .receiving = false,
     .needsSortField = true,
     .enter = EnterCompress},
};

const SettingsScreen& ScreenOf(int operation) {
  return kScreens[static_cast<size_t>(operation - records::kSortFile)];
}

// The parts that stay while the settings are edited: the file names, headings and lines.
void PaintSettings(const SettingsScreen& screen, const DataFileDefinition& from,
                   const DataFileDefinition& to) {
  ClearWorkArea(7, 8);
  ClearWorkArea(10, 21);
  kit::PaintLayout(screen.around);
  kit::WriteLine(7, 59, kit::attr::kLabel3, from.name.text());
  if (screen.receiving) kit::WriteLine(8, 59, kit::attr::kLabel3, to.name.text());
}

// The lists as they stand, row 19 and the sort fields.
void ShowSettingsList(const SettingsScreen& screen, const records::ProgramItem& item,
                      const DataFileDefinition& from, const DataFileDefinition& to,
                      const kit::ListWindow& fields, const kit::ListWindow& toFields, int count,
                      int toCount) {
  for (int slot = 0; slot < fields.Options().rows; ++slot) {
    const int row = fields.RowOfSlot(slot);
    const int f = fields.First() + slot;
    if (f > count) {
      kit::FillArea({.top = row, .left = 55, .bottom = row, .right = screen.listEnd}, ' ');
    } else {
      const int16_t s = item.settings[static_cast<size_t>(f - 1)];
      for (const SettingsColumn& c : screen.columns) {
        kit::WriteLine(row, c.col, c.attr, c.text(from, f, s));
      }
    }
    if (screen.receiving) {
      const int j = toFields.First() + slot;
      if (j <= toCount) {
        kit::WriteLine(row, 68, kit::attr::kText,
                       RightAligned(j, 2) + "." + FieldName(to, j).substr(0, 8));
      } else {
        kit::FillArea({.top = row, .left = 68, .bottom = row, .right = 78}, ' ');
      }
    }
  }
  kit::PaintLayout(screen.underList);
  kit::WriteAt(20, 58, 15, kit::attr::kLabel3, FieldName(from, item.sortField1));
  kit::WriteAt(21, 58, 15, kit::attr::kLabel3, FieldName(from, item.sortField2));
}

}  // namespace

bool Designer::EditFieldSettings(records::ProgramItem& item) {
  const SettingsScreen& screen = ScreenOf(item.operation);
  const auto fromFile = definitions_.File(item.fileIndex);
  const auto toFile = screen.receiving ? definitions_.File(item.secondFile) : std::nullopt;
  const DataFileDefinition none = records::NewDataFileDefinition();
  const DataFileDefinition& from = fromFile ? *fromFile : none;
  const DataFileDefinition& to = toFile ? *toFile : none;

  PaintSettings(screen, from, to);
  const int count = records::FieldCount(from);
  const int toCount = screen.receiving ? records::FieldCount(to) : 1;
  if (count == 0 || toCount == 0) {
    kit::ShowError("FILE SELECTED HAS NO FIELDS");
    return false;
  }

  kit::ListWindow fields(FieldListOptions());
  kit::ListWindow toFields(ReceivingListOptions());
  for (;;) {
    // The bar stays on a listed field.
    fields.Clamp(count);
    toFields.Clamp(toCount);
    ShowSettingsList(screen, item, from, to, fields, toFields, count, toCount);

    const int bar = fields.BarRow();
    const kit::KeyEvent key =
        kit::AskOnBar({bar, 55, screen.barEnd, kit::attr::kText}, kit::attr::kText, screen.prompt,
                      kit::help::kMaintenanceFields);
    const int f = fields.UnderBar();
    if (key.IsEscape()) {
      if (screen.needsSortField) {
        if (auto refusal = RefuseCompressWithoutSort({item.sortField1, item.sortField2})) {
          kit::ShowError(*refusal);
          continue;
        }
      }
      return true;
    }
    if (key.IsScan(kit::kF3) && screen.receiving) {
      item.settings = LinkSameNames(from, to);
    } else if (key.IsScan(kit::kF1)) {
      const SortFields sort = ToggleSortField({item.sortField1, item.sortField2}, f);
      item.sortField1 = sort.first;
      item.sortField2 = sort.second;
    } else if (screen.receiving && toFields.Apply(key, toCount)) {
      // The page keys of "add data to EOF" move the receiving file's list.
    } else if (fields.Apply(key, count)) {
    } else if (key.IsEnter() && screen.enter != nullptr) {
      screen.enter({from, to, toCount, f, bar}, item.settings[static_cast<size_t>(f - 1)]);
    }
  }
}

}  // namespace programmer
