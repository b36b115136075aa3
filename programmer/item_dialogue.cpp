// The item dialogue in the editor's work area (columns 55..78): the kind, for file maintenance
// the operation, the screen, report, chart or data file (two files for "add data to EOF"), and
// then the transaction type or the per-field settings (field_settings_screen.cpp). Only a
// completed choice replaces the item.
#include <algorithm>
#include <optional>
#include <string>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/boxes.h"
#include "kit/editors.h"
#include "kit/help_pages.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "programmer/designer.h"
#include "programmer/field_settings.h"
#include "programmer/item_text.h"
#include "records/program_item.h"
#include "records/text.h"

namespace programmer {
namespace {

using records::ProgramItem;

// The two rows match the label rows of both menu layouts below; 12 - 9 + 1 = 4 lines is what the
// menu helpers compute from them. Move the labels and these together, or the bar will stand beside
// the text.
constexpr int kFirstMenuRow = 9;
constexpr int kLastMenuRow = 12;

// The four-line menus of the dialogue: Up and Down wrap round; the maintenance menu's Home and
// End go to its first and last line.
kit::ListOptions MenuOptions(bool homeAndEnd) {
  kit::ListOptions o = kit::MenuList(kFirstMenuRow, kLastMenuRow - kFirstMenuRow + 1, 1);
  if (homeAndEnd) {
    o.home = kit::ListJump{kit::ListJump::From::kStart, 0, kit::ListJump::Bar::kTop};
    o.end = kit::ListJump{kit::ListJump::From::kStart, 0, kit::ListJump::Bar::kBottom};
  }
  return o;
}

// The menu line (1..4) a digit key "1".."4" chooses.
std::optional<int> DigitChoice(const kit::KeyEvent& key) {
  // For an extended key the code is not a character, so it must not be compared with the digits.
  if (key.extended || key.code < '1' || key.code > '4') return std::nullopt;
  return key.code - '0';
}

// Runs a four-line menu with the bar on `line` (1..4): the line chosen with a digit or ENTER,
// or nothing on ESC.
std::optional<int> RunMenu(int line, int col1, int col2, const std::string& prompt, int helpPage,
                           bool homeAndEnd) {
  constexpr int kLines = kLastMenuRow - kFirstMenuRow + 1;
  kit::ListWindow menu(MenuOptions(homeAndEnd));
  menu.PutBarOn(line, kLines);
  for (;;) {
    const kit::KeyEvent key = kit::AskOnBar({menu.BarRow(), col1, col2, kit::attr::kText},
                                            kit::attr::kText, prompt, helpPage);
    if (key.IsEscape()) return std::nullopt;
    if (key.IsEnter()) return menu.UnderBar();
    if (auto digit = DigitChoice(key)) return digit;
    menu.Apply(key, kLines);
  }
}

// A definition picker: 13 names from row 9; the bar stops at the ends and on the last name
// listed, and the page keys may leave a short last page.
kit::ListOptions PickerOptions() {
  kit::ListOptions o = kit::ScrollingList(9, 13, 13);
  o.scrollAtEnds = false;
  o.partialLastPage = true;
  return o;
}

const kit::Layout kKindMenu = {
    .labels = {{7, 55, kit::attr::kText, "Select :"},
               {9, 60, kit::attr::kText, "1. SCREEN"},
               {10, 60, kit::attr::kText, "2. REPORT"},
               {11, 60, kit::attr::kText, "3. GRAPH"},
               {12, 60, kit::attr::kText, "4. FILE MAINTENANCE"}},
};

const kit::Layout kMaintenanceMenu = {
    .labels = {{7, 55, kit::attr::kText, "Select : "},
               {9, 60, kit::attr::kText, "1. Sort file"},
               {10, 60, kit::attr::kText, "2. Clear data"},
               {11, 60, kit::attr::kText, "3. Add data to EOF"},
               {12, 60, kit::attr::kText, "4. Compress data"}},
};

// The kind menu lists the kinds in order from its first line.
int KindLine(int kind) { return kind - records::kScreenItem + 1; }
int KindOfLine(int line) { return line - 1 + records::kScreenItem; }

// Clears what belongs to the item's old kind or operation.
void ClearSettings(ProgramItem& item, bool operationToo) {
  // The definition is not cleared, because PickDefinition sets it anew. The settings have to go,
  // since their meaning depends on the operation: a field number for "add data to EOF", 0 or 1 for
  // "clear data", 0 to 4 for "compress data". A link to field 3 would otherwise turn into "+
  // next".
  item.fileIndex = 0;
  item.secondFile = 0;
  if (operationToo) item.operation = 0;
  item.reserved = 0;
  item.sortField1 = 0;
  item.sortField2 = 0;
  item.settings = {};
}

}  // namespace

void ClearWorkArea(int firstRow, int lastRow) {
  kit::FillArea({.top = firstRow, .left = 55, .bottom = lastRow, .right = 78}, ' ');
}

bool Designer::EditItem(int line) {
  ProgramItem item = items_[static_cast<size_t>(line - 1)];
  bool maintenanceShown = false;
  kit::WriteLine(5, 55, kit::attr::kText, "Work area               ");

  for (;;) {
    // ---- the kind ----
    ClearWorkArea(7, 21);
    kit::PaintLayout(kKindMenu);
    const std::optional<int> chosen =
        RunMenu(records::IsProgramItemKind(item.kind) ? KindLine(item.kind) : 1, 62, 78,
                "[ENTER] - select, [ESC]ape to quit ", kit::help::kItemKindMenu, false);
    if (!chosen) return maintenanceShown;
    const int kind = KindOfLine(*chosen);
    if (kind != item.kind) ClearSettings(item, true);
    item.kind = static_cast<int16_t>(kind);

    // ---- the operation of a maintenance item ----
    if (kind == records::kMaintenanceItem) {
      maintenanceShown = true;
      ClearWorkArea(7, 21);
      kit::PaintLayout(kMaintenanceMenu);
      const std::optional<int> operation =
          RunMenu(item.operation >= records::kSortFile && item.operation <= records::kCompressData
                      ? item.operation
                      : records::kSortFile,
                  60, 77, "SELECT", kit::help::kFileMaintenanceMenu, true);
      if (!operation) continue;
      if (*operation != item.operation) ClearSettings(item, false);
      item.operation = static_cast<int16_t>(*operation);
    }

    // ---- the definition, or the file(s) ----
    if (!PickDefinition(item)) continue;

    // ---- the transaction type, or the field settings ----
    if (kind == records::kScreenItem) {
      if (!ChooseTransaction(item)) continue;
    } else if (kind == records::kMaintenanceItem) {
      if (!EditFieldSettings(item)) continue;
    }
    items_[static_cast<size_t>(line - 1)] = item;
    return maintenanceShown;
  }
}

bool Designer::PickDefinition(ProgramItem& item) {
  static const char* const kTitles[] = {"Sort file            ", "Clear data in file   ",
                                        "Add data to EOF      ", "Compress data in file"};
  const bool maintenance = item.kind == records::kMaintenanceItem;
  if (maintenance) kit::WriteLine(5, 55, kit::attr::kHighlight, kTitles[item.operation - 1]);
  ClearWorkArea(7, 21);
  kit::WriteLine(8, 55, kit::attr::kText, "Select :");
  static const char* const kWhat[] = {"screen ", "report ", "graph  ", "file   "};
  static const char* const kNone[] = {"SCREENS ", "REPORTS ", "GRAPHS ", "FILES "};
  const size_t k = static_cast<size_t>(item.kind - records::kScreenItem);
  kit::WriteLine(8, 64, kit::attr::kText, kWhat[k]);
  const std::vector<records::LString<20>>* tables[] = {
      &definitions_.Names().screens, &definitions_.Names().reports, &definitions_.Names().charts,
      &definitions_.Names().files};
  const std::vector<records::LString<20>>& names = *tables[k];
  const int count = std::min<int>(static_cast<int>(names.size()), records::kMaxDefinitions);
  if (count == 0) {
    kit::ShowError(std::string("There are no ") + kNone[k] + "to be selected");
    return false;
  }

  const int picks = maintenance && item.operation == records::kAddDataToEof ? 2 : 1;
  std::array<int, 2> picked{};
  for (int step = 0; step < picks; ++step) {
    if (maintenance) {
      const char* label = item.operation != records::kAddDataToEof ? "file "
                          : step == 0                              ? "from file"
                                                                   : "to file  ";
      kit::WriteLine(8, 64, kit::attr::kHighlight, label);
    }
    auto n = PickFrom(names, count);
    if (!n) return false;
    picked[static_cast<size_t>(step)] = *n;
  }

  const int n = picked[static_cast<size_t>(picks - 1)];
  item.definition = static_cast<int16_t>(n);
  // A screen, report or chart works on the data file its definition names.
  std::optional<records::LString<20>> dataFile;
  switch (item.kind) {
    case records::kScreenItem:
      if (auto s = definitions_.Screen(n)) dataFile = s->dataFileName;
      break;
    case records::kReportItem:
      if (auto r = definitions_.Report(n)) dataFile = r->dataFileName;
      break;
    case records::kChartItem:
      if (auto c = definitions_.Chart(n)) dataFile = c->dataFileName;
      break;
    default:
      item.fileIndex = static_cast<int16_t>(picked[0]);
      if (picks == 2) item.secondFile = static_cast<int16_t>(picked[1]);
      return true;
  }
  const int file = dataFile ? records::FindName(definitions_.Names().files, *dataFile) : 0;
  if (file == 0) {
    // Its data file is not defined: the item could not run.
    const std::string name = dataFile ? dataFile->text() : "";
    kit::ShowError("MISSING FILE : " + std::string(records::TrimTrailingBlanks(name)));
    return false;
  }
  item.fileIndex = static_cast<int16_t>(file);
  return true;
}

std::optional<int> Designer::PickFrom(const std::vector<records::LString<20>>& names, int count) {
  kit::ListWindow list(PickerOptions());
  list.Clamp(count);
  for (;;) {
    for (int slot = 0; slot < list.Options().rows; ++slot) {
      const int row = list.RowOfSlot(slot);
      const int e = list.First() + slot;
      if (e <= count) {
        kit::WriteLine(row, 58, kit::attr::kText, names[static_cast<size_t>(e - 1)].text());
      } else {
        kit::FillArea({.top = row, .left = 58, .bottom = row, .right = 78}, ' ');
      }
    }
    const int shown = list.First();
    while (list.First() == shown) {
      const kit::KeyEvent key =
          kit::AskOnBar({list.BarRow(), 57, 78, kit::attr::kText}, kit::attr::kText,
                        std::string("PgDn,PgUp - move screen, [ESC]ape, ") + "[ENTER] - select",
                        kit::help::kDefinitionPicker);
      if (key.IsEscape()) return std::nullopt;
      if (key.IsEnter()) return list.UnderBar();
      // A page key shows the names again, even where the window stays.
      const bool turnsPage = list.MovesWindow(key);
      // Down and every key that is not the list's own move the bar down.
      if (!list.Apply(key, count)) list.Apply(kit::KeyEvent::Scan(kit::kDown), count);
      if (turnsPage) break;
    }
  }
}

bool Designer::ChooseTransaction(ProgramItem& item) {
  const auto screen = definitions_.Screen(item.definition);
  const bool line = screen && screen->screenType == records::kScreenLine;
  ClearWorkArea(7, 21);
  kit::WriteLine(7, 58, kit::attr::kText, screen ? screen->name.text() : "");
  kit::WriteLine(8, 55, kit::attr::kText, "Select :");
  kit::WriteLine(9, 60, kit::attr::kText, "0 - inquiry");
  kit::WriteLine(10, 60, kit::attr::kText, "1 - update file");
  if (line) {
    kit::WriteLine(11, 60, kit::attr::kText, "2 - file review");
  } else {
    kit::WriteLine(11, 60, kit::attr::kText, "2 - update/add");
    kit::WriteLine(12, 60, kit::attr::kText, "3 - add to EOF");
    kit::WriteLine(13, 60, kit::attr::kText, "4 - file review");
  }
  for (;;) {
    const kit::KeyEvent key =
        kit::AskKey(kit::attr::kText, "SELECT", kit::help::kTransactionTypeMenu);
    if (key.IsEscape()) return false;
    if (key.extended || key.code < '0') continue;
    int type = key.code - '0';
    if (type > (line ? records::kUpdateAdd : records::kFileReview)) continue;
    // A line screen's third choice reviews; it cannot add.
    if (line && type == records::kUpdateAdd) type = records::kFileReview;
    item.operation = static_cast<int16_t>(type);
    return true;
  }
}

}  // namespace programmer
