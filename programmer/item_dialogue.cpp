// The item dialogue in the editor's work area (columns 55..78): the kind, for file maintenance
// the operation, the screen, report, chart or data file (two files for "add data to EOF"), and
// then the transaction type or the per-field settings. Only a completed choice replaces the item.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/boxes.h"
#include "kit/help_pages.h"
#include "kit/layout.h"
#include "kit/list_window.h"
#include "kit/editors.h"
#include "kit/prompts.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "programmer/designer.h"
#include "programmer/field_settings.h"
#include "programmer/item_text.h"

namespace programmer {
namespace {

using records::ProgramItem;

constexpr int kFirstMenuRow = 9;
constexpr int kLastMenuRow = 12;

void ClearWorkArea(int firstRow, int lastRow) {
  kit::FillArea({.top = firstRow, .left = 55, .bottom = lastRow, .right = 78}, ' ');
}

std::string RightAligned(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, n);
  return text;
}

// The field's name as stored, or nothing for no field.
std::string FieldName(const records::DataFileDefinition& file, int field) {
  if (field < 1 || field > records::kMaxFields) return "";
  return file.field(field).name.text();
}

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
    const kit::KeyEvent key =
        kit::AskOnBar({menu.BarRow(), col1, col2, kit::attr::kText}, kit::attr::kText, prompt, helpPage);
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

// The field lists of the field settings: 9 fields from row 10, scrolling at the ends; the page
// keys move the list and leave the bar where it is.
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

bool IsPageKey(const kit::KeyEvent& key) {
  return key.IsScan(kit::kHome) || key.IsScan(kit::kEnd) || key.IsScan(kit::kPgUp) ||
         key.IsScan(kit::kPgDn);
}

// Clears what belongs to the item's old kind or operation.
void ClearSettings(ProgramItem& item, bool operationToo) {
  item.fileIndex = 0;
  item.secondFile = 0;
  if (operationToo) item.operation = 0;
  item.reserved = 0;
  item.sortField1 = 0;
  item.sortField2 = 0;
  item.settings = {};
}

}  // namespace

bool Designer::EditItem(int line) {
  ProgramItem item = items_[static_cast<size_t>(line - 1)];
  bool maintenanceShown = false;
  kit::WriteLine(5, 55, kit::attr::kText, "Work area               ");

  for (;;) {
    // ---- the kind ----
    ClearWorkArea(7, 21);
    kit::PaintLayout(kKindMenu);
    const std::optional<int> chosen =
        RunMenu(records::IsProgramItemKind(item.kind) ? item.kind - 2 : 1, 62, 78,
                "[ENTER] - select, [ESC]ape to quit ", kit::help::kItemKindMenu, false);
    if (!chosen) return maintenanceShown;
    const int kind = *chosen + 2;
    if (kind != item.kind) ClearSettings(item, true);
    item.kind = static_cast<int16_t>(kind);

    // ---- the operation of a maintenance item ----
    if (kind == records::kMaintenanceItem) {
      maintenanceShown = true;
      ClearWorkArea(7, 21);
      kit::PaintLayout(kMaintenanceMenu);
      const std::optional<int> operation =
          RunMenu(item.operation >= 1 && item.operation <= 4 ? item.operation : 1, 60, 77, "SELECT",
                  kit::help::kFileMaintenanceMenu, true);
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
                          : step == 0                             ? "from file"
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
    kit::ShowError("MISSING FILE : " + (dataFile ? TrimmedName(*dataFile) : std::string()));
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
      // Down and every key that is not the list's own move the bar down.
      if (!list.Apply(key, count)) list.Apply(kit::KeyEvent::Scan(kit::kDown), count);
      if (IsPageKey(key)) break;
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
    if (key.extended || key.code < '0' || key.code > '4') continue;
    int type = key.code - '0';
    if (line) {
      if (type > 2) continue;
      if (type == 2) type = 4;  // a line screen reviews; it cannot add
    }
    item.operation = static_cast<int16_t>(type);
    return true;
  }
}

bool Designer::EditFieldSettings(ProgramItem& item) {
  const int op = item.operation;
  const bool add = op == records::kAddDataToEof;
  const auto fromFile = definitions_.File(item.fileIndex);
  const auto toFile = add ? definitions_.File(item.secondFile) : std::nullopt;
  const records::DataFileDefinition none = records::NewDataFileDefinition();
  const records::DataFileDefinition& from = fromFile ? *fromFile : none;
  const records::DataFileDefinition& to = toFile ? *toFile : none;

  ClearWorkArea(7, 8);
  if (add) {
    kit::WriteLine(7, 55, kit::attr::kHighlight, "frm");
    kit::WriteLine(8, 55, kit::attr::kHighlight, " to");
    kit::WriteLine(7, 59, kit::attr::kLabel3, from.name.text());
    kit::WriteLine(8, 59, kit::attr::kLabel3, to.name.text());
  } else {
    kit::WriteLine(7, 59, kit::attr::kLabel3, from.name.text());
  }
  ClearWorkArea(10, 21);
  if (add) {
    kit::WriteLine(9, 55, kit::attr::kHighlight,
                   "from " + std::string(3, kit::box::kAcross) + " to#" +
                       std::string(1, kit::box::kCross) + std::string(1, kit::box::kAcross) +
                       " to file");
    kit::FillArea({.top = 10, .left = 67, .bottom = 18, .right = 67}, kit::box::kDown);
  } else {
    kit::WriteLine(
        9, 58, kit::attr::kHighlight,
        std::string(1, kit::box::kAcross) + " Fields " + std::string(12, kit::box::kAcross));
  }
  std::string prompt = "[ESC]ape, ";
  if (op != records::kSortFile) prompt += "[ENTER] - select, ";
  prompt += op == records::kSortFile ? "F1 - sort by  " : "F1 - enter by";
  if (add) prompt += ", F3 - fields with same name ";

  const int count = records::FieldCount(from);
  const int toCount = add ? records::FieldCount(to) : 1;
  if (count == 0 || toCount == 0) {
    kit::ShowError("FILE SELECTED HAS NO FIELDS");
    return false;
  }

  kit::ListWindow fields(FieldListOptions());
  kit::ListWindow toFields(FieldListOptions());
  const int barEnd = add ? 63 : 72;
  for (;;) {
    // The bar stays on a listed field.
    fields.Clamp(count);
    toFields.Clamp(toCount);
    for (int slot = 0; slot < fields.Options().rows; ++slot) {
      const int row = fields.RowOfSlot(slot);
      const int f = fields.First() + slot;
      if (f > count) {
        kit::FillArea({.top = row, .left = 55, .bottom = row, .right = add ? 66 : 78}, ' ');
      } else if (add) {
        kit::WriteAt(row, 55, 9, kit::attr::kText, FieldName(from, f).substr(0, 9));
        kit::WriteLine(row, 64, kit::attr::kHighlight, RightAligned(item.settings[static_cast<size_t>(f - 1)], 3));
      } else {
        kit::WriteLine(row, 58, kit::attr::kText, FieldName(from, f));
        const int16_t s = item.settings[static_cast<size_t>(f - 1)];
        if (op == records::kCompressData) kit::WriteLine(row, 73, kit::attr::kLabel3, CompressSettingText(s));
        if (op == records::kClearData) kit::WriteLine(row, 73, kit::attr::kLabel3, s > 0 ? "clear" : "     ");
      }
      if (add) {
        const int j = toFields.First() + slot;
        if (j <= toCount) {
          kit::WriteLine(row, 68, kit::attr::kText, RightAligned(j, 2) + "." + FieldName(to, j).substr(0, 8));
        } else {
          kit::FillArea({.top = row, .left = 68, .bottom = row, .right = 78}, ' ');
        }
      }
    }
    if (op == records::kSortFile) {
      kit::WriteLine(
          19, 55, kit::attr::kHighlight,
          std::string(3, kit::box::kAcross) + " Sorted by " + std::string(10, kit::box::kAcross));
    } else if (add) {
      kit::WriteLine(19, 55, kit::attr::kHighlight,
                     std::string(1, kit::box::kAcross) + " Entered by " +
                         std::string(1, kit::box::kAcross) + " PgDn PgUp");
    } else {
      kit::WriteLine(
          19, 55, kit::attr::kHighlight,
          std::string(3, kit::box::kAcross) + " Entered by " + std::string(9, kit::box::kAcross));
    }
    kit::WriteAt(20, 58, 15, kit::attr::kLabel3, FieldName(from, item.sortField1));
    kit::WriteAt(21, 58, 15, kit::attr::kLabel3, FieldName(from, item.sortField2));

    const int bar = fields.BarRow();
    const kit::KeyEvent key = kit::AskOnBar({bar, 55, barEnd, kit::attr::kText}, kit::attr::kText,
                                            prompt, kit::help::kMaintenanceFields);
    const int f = fields.UnderBar();

    if (key.IsEscape()) {
      if (op == records::kCompressData) {
        if (auto refusal = RefuseCompressWithoutSort({item.sortField1, item.sortField2})) {
          kit::ShowError(*refusal);
          continue;
        }
      }
      return true;
    }
    if (key.IsScan(kit::kF3) && add) {
      item.settings = LinkSameNames(from, to);
    } else if (key.IsScan(kit::kF1)) {
      const SortFields sort = ToggleSortField({item.sortField1, item.sortField2}, f);
      item.sortField1 = sort.first;
      item.sortField2 = sort.second;
    } else if (IsPageKey(key) && add) {
      // Add data to EOF pages the receiving file's list.
      toFields.Apply(key, toCount);
    } else if (fields.Apply(key, count)) {
    } else if (key.IsEnter()) {
      int16_t& setting = item.settings[static_cast<size_t>(f - 1)];
      if (add) {
        if (const auto edit = kit::AskNumber(2, 0, bar, 65, kit::help::kReceivingField)) {
          if (auto refusal = RefuseLink(from, f, to, toCount, edit->value)) {
            kit::ShowError(*refusal);
          } else {
            setting = static_cast<int16_t>(edit->value);
          }
        }
      } else if (op == records::kClearData) {
        setting = setting == 0 ? 1 : 0;
      } else if (op == records::kCompressData) {
        const bool numeric = from.field(f).kind == 'N';
        std::string question = "replace by : 1 - greater, 2 - smaller;";
        if (numeric) question += ", 3 - add next, 4 - substract next, ";
        for (;;) {
          const kit::KeyEvent answer =
              kit::AskKey(kit::attr::kText, question, kit::help::kCompressSetting);
          if (answer.IsEscape()) break;
          if (answer.extended) continue;
          if (auto value = CompressSettingForKey(answer.code, numeric)) {
            setting = *value;
            break;
          }
        }
      }
    }
  }
}

}  // namespace programmer
