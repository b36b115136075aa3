// The item dialogue in the editor's work area (columns 55..78): the kind, for file maintenance
// the operation, the screen, report, chart or data file (two files for "add data to EOF"), and
// then the transaction type or the per-field settings. Only a completed choice replaces the item.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "kit/boxes.h"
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

void ClearWorkArea(int firstRow, int lastRow) { kit::FillArea(55, 78, firstRow, lastRow, ' '); }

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

// Up and Down over the rows of a four-line menu, wrapping at both ends.
int MenuMove(int row, const kit::KeyEvent& key) {
  if (key.IsScan(kit::kUp)) return row == kFirstMenuRow ? kLastMenuRow : row - 1;
  if (key.IsScan(kit::kDown)) return row == kLastMenuRow ? kFirstMenuRow : row + 1;
  return row;
}

// The menu row a digit key "1".."4" chooses.
std::optional<int> DigitRow(const kit::KeyEvent& key) {
  if (key.extended || key.code < '1' || key.code > '4') return std::nullopt;
  return kFirstMenuRow + key.code - '1';
}

// Clears what belongs to the item's old kind or operation.
void ClearSettings(ProgramItem& item, bool operationToo) {
  item.fileIndex = 0;
  item.secondFile = 0;
  if (operationToo) item.operation = 0;
  item.reserved = 0;
  item.firstSort = 0;
  item.secondSort = 0;
  item.settings = {};
}

}  // namespace

bool Designer::EditItem(int line) {
  ProgramItem item = items_[static_cast<size_t>(line - 1)];
  bool maintenanceShown = false;
  kit::WriteLine(5, 55, 0x1F, "Work area               ");

  for (;;) {
    // ---- the kind ----
    ClearWorkArea(7, 21);
    kit::WriteLine(7, 55, 0x1F, "Select :");
    kit::WriteLine(9, 60, 0x1F, "1. SCREEN");
    kit::WriteLine(10, 60, 0x1F, "2. REPORT");
    kit::WriteLine(11, 60, 0x1F, "3. GRAPH");
    kit::WriteLine(12, 60, 0x1F, "4. FILE MAINTENANCE");
    int row = records::IsItemKind(item.kind) ? item.kind + 6 : kFirstMenuRow;
    std::optional<int> chosen;
    while (!chosen) {
      kit::PaintBar(row, 62, 78, 0x70);
      const kit::KeyEvent key = kit::AskKey(0x1F, "[ENTER] - select, [ESC]ape to quit ", 22);
      kit::PaintBar(row, 62, 78, 0x1F);
      if (key.IsEscape()) return maintenanceShown;
      if (key.IsEnter()) {
        chosen = row;
      } else if (auto digit = DigitRow(key)) {
        chosen = *digit;
      } else {
        row = MenuMove(row, key);
      }
    }
    const int kind = *chosen - 6;
    if (kind != item.kind) ClearSettings(item, true);
    item.kind = static_cast<int16_t>(kind);

    // ---- the operation of a maintenance item ----
    if (kind == records::kMaintenanceItem) {
      maintenanceShown = true;
      ClearWorkArea(7, 21);
      kit::WriteLine(7, 55, 0x1F, "Select : ");
      kit::WriteLine(9, 60, 0x1F, "1. Sort file");
      kit::WriteLine(10, 60, 0x1F, "2. Clear data");
      kit::WriteLine(11, 60, 0x1F, "3. Add data to EOF");
      kit::WriteLine(12, 60, 0x1F, "4. Compress data");
      row = item.operation >= 1 && item.operation <= 4 ? item.operation + 8 : kFirstMenuRow;
      std::optional<int> operation;
      bool back = false;
      while (!operation && !back) {
        kit::PaintBar(row, 60, 77, 0x70);
        const kit::KeyEvent key = kit::AskKey(0x1F, "SELECT", 21);
        kit::PaintBar(row, 60, 77, 0x1F);
        if (key.IsEscape()) {
          back = true;
        } else if (key.IsScan(kit::kHome)) {
          row = kFirstMenuRow;
        } else if (key.IsScan(kit::kEnd)) {
          row = kLastMenuRow;
        } else if (key.IsEnter()) {
          operation = row - 8;
        } else if (auto digit = DigitRow(key)) {
          operation = *digit - 8;
        } else {
          row = MenuMove(row, key);
        }
      }
      if (back) continue;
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
  if (maintenance) kit::WriteLine(5, 55, 0x1E, kTitles[item.operation - 1]);
  ClearWorkArea(7, 21);
  kit::WriteLine(8, 55, 0x1F, "Select :");
  static const char* const kWhat[] = {"screen ", "report ", "graph  ", "file   "};
  static const char* const kNone[] = {"SCREENS ", "REPORTS ", "GRAPHS ", "FILES "};
  const size_t k = static_cast<size_t>(item.kind - records::kScreenItem);
  kit::WriteLine(8, 64, 0x1F, kWhat[k]);
  const std::vector<records::LString<20>>* tables[] = {
      &definitions_.ScreenNames(), &definitions_.ReportNames(), &definitions_.ChartNames(),
      &definitions_.FileNames()};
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
      kit::WriteLine(8, 64, 0x1E, label);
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
  const int file = dataFile ? FindName(definitions_.FileNames(), *dataFile) : 0;
  if (file == 0) {
    // Its data file is not defined: the item could not run.
    kit::ShowError("MISSING FILE : " + (dataFile ? TrimmedName(*dataFile) : std::string()));
    return false;
  }
  item.fileIndex = static_cast<int16_t>(file);
  return true;
}

std::optional<int> Designer::PickFrom(const std::vector<records::LString<20>>& names, int count) {
  constexpr int kTop = 9;
  constexpr int kBottom = 21;
  constexpr int kShown = kBottom - kTop + 1;
  int first = 1;
  for (;;) {
    if (first > count) first = count - (kShown - 1);
    first = std::max(first, 1);
    const int last = std::min(count, first + kShown - 1);
    for (int row = kTop; row <= kBottom; ++row) {
      const int e = first + row - kTop;
      if (e <= last) {
        kit::WriteLine(row, 58, 0x1F, names[static_cast<size_t>(e - 1)].text());
      } else {
        kit::FillArea(58, 78, row, row, ' ');
      }
    }
    const int lastRow = kTop + last - first;
    int bar = kTop;
    bool redraw = false;
    while (!redraw) {
      kit::PaintBar(bar, 57, 78, 0x70);
      const kit::KeyEvent key = kit::AskKey(
          0x1F, std::string("PgDn,PgUp - move screen, [ESC]ape, ") + "[ENTER] - select", 20);
      kit::PaintBar(bar, 57, 78, 0x1F);
      if (key.IsEscape()) return std::nullopt;
      if (key.IsEnter()) return first + bar - kTop;
      if (key.IsScan(kit::kUp)) {
        bar = std::max(kTop, bar - 1);
      } else if (key.IsScan(kit::kHome)) {
        first = 1;
        redraw = true;
      } else if (key.IsScan(kit::kPgUp)) {
        first -= kShown;
        redraw = true;
      } else if (key.IsScan(kit::kEnd)) {
        first = count - (kShown - 1);
        redraw = true;
      } else if (key.IsScan(kit::kPgDn)) {
        first += kShown;
        redraw = true;
      } else {
        // Down and every other key move the bar down, as far as the last name listed.
        bar = std::min(bar + 1, lastRow);
      }
    }
  }
}

bool Designer::ChooseTransaction(ProgramItem& item) {
  const auto screen = definitions_.Screen(item.definition);
  const bool line = screen && screen->screenType == records::kScreenLine;
  ClearWorkArea(7, 21);
  kit::WriteLine(7, 58, 0x1F, screen ? screen->name.text() : "");
  kit::WriteLine(8, 55, 0x1F, "Select :");
  kit::WriteLine(9, 60, 0x1F, "0 - inquiry");
  kit::WriteLine(10, 60, 0x1F, "1 - update file");
  if (line) {
    kit::WriteLine(11, 60, 0x1F, "2 - file review");
  } else {
    kit::WriteLine(11, 60, 0x1F, "2 - update/add");
    kit::WriteLine(12, 60, 0x1F, "3 - add to EOF");
    kit::WriteLine(13, 60, 0x1F, "4 - file review");
  }
  for (;;) {
    const kit::KeyEvent key = kit::AskKey(0x1F, "SELECT", 34);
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
    kit::WriteLine(7, 55, 0x1E, "frm");
    kit::WriteLine(8, 55, 0x1E, " to");
    kit::WriteLine(7, 59, 0x1D, from.name.text());
    kit::WriteLine(8, 59, 0x1D, to.name.text());
  } else {
    kit::WriteLine(7, 59, 0x1D, from.name.text());
  }
  ClearWorkArea(10, 21);
  if (add) {
    kit::WriteLine(9, 55, 0x1E, std::string("from \xC4\xC4\xC4 to#\xC5\xC4 to file"));
    kit::FillArea(67, 67, 10, 18, 0xB3);
  } else {
    kit::WriteLine(9, 58, 0x1E, "\xC4 Fields " + std::string(12, '\xC4'));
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

  constexpr int kTop = 10;
  constexpr int kBottom = 18;
  constexpr int kShown = kBottom - kTop + 1;
  int first = 1;
  int toFirst = 1;
  int bar = kTop;
  const int barEnd = add ? 63 : 72;
  for (;;) {
    first = std::max(1, std::min(first, count - (kShown - 1)));
    toFirst = std::max(1, std::min(toFirst, toCount - (kShown - 1)));
    // The bar stays on a listed field.
    bar = std::min(bar, kTop + std::min(count, first + kShown - 1) - first);
    for (int row = kTop; row <= kBottom; ++row) {
      const int f = first + row - kTop;
      if (f > count) {
        kit::FillArea(55, add ? 66 : 78, row, row, ' ');
      } else if (add) {
        kit::WriteAt(row, 55, 9, 0x1F, FieldName(from, f).substr(0, 9));
        kit::WriteLine(row, 64, 0x1E, RightAligned(item.settings[static_cast<size_t>(f - 1)], 3));
      } else {
        kit::WriteLine(row, 58, 0x1F, FieldName(from, f));
        const int16_t s = item.settings[static_cast<size_t>(f - 1)];
        if (op == records::kCompressData) kit::WriteLine(row, 73, 0x1D, CompressSettingText(s));
        if (op == records::kClearData) kit::WriteLine(row, 73, 0x1D, s > 0 ? "clear" : "     ");
      }
      if (add) {
        const int j = toFirst + row - kTop;
        if (j <= toCount) {
          kit::WriteLine(row, 68, 0x1F, RightAligned(j, 2) + "." + FieldName(to, j).substr(0, 8));
        } else {
          kit::FillArea(68, 78, row, row, ' ');
        }
      }
    }
    if (op == records::kSortFile) {
      kit::WriteLine(19, 55, 0x1E, "\xC4\xC4\xC4 Sorted by " + std::string(10, '\xC4'));
    } else if (add) {
      kit::WriteLine(19, 55, 0x1E, "\xC4 Entered by \xC4 PgDn PgUp");
    } else {
      kit::WriteLine(19, 55, 0x1E, "\xC4\xC4\xC4 Entered by " + std::string(9, '\xC4'));
    }
    kit::WriteAt(20, 58, 15, 0x1D, FieldName(from, item.firstSort));
    kit::WriteAt(21, 58, 15, 0x1D, FieldName(from, item.secondSort));

    kit::PaintBar(bar, 55, barEnd, 0x70);
    const kit::KeyEvent key = kit::AskKey(0x1F, prompt, 19);
    kit::PaintBar(bar, 55, barEnd, 0x1F);
    const int f = first + bar - kTop;
    int& listFirst = add ? toFirst : first;
    const int listCount = add ? toCount : count;

    if (key.IsEscape()) {
      if (op == records::kCompressData) {
        if (auto refusal = RefuseCompressWithoutSort({item.firstSort, item.secondSort})) {
          kit::ShowError(*refusal);
          continue;
        }
      }
      return true;
    }
    if (key.IsScan(kit::kF3) && add) {
      item.settings = LinkSameNames(from, to);
    } else if (key.IsScan(kit::kF1)) {
      const SortFields sort = ToggleSortField({item.firstSort, item.secondSort}, f);
      item.firstSort = sort.first;
      item.secondSort = sort.second;
    } else if (key.IsScan(kit::kHome)) {
      listFirst = 1;
    } else if (key.IsScan(kit::kPgUp)) {
      listFirst -= kShown;
    } else if (key.IsScan(kit::kPgDn)) {
      listFirst += kShown;
    } else if (key.IsScan(kit::kEnd)) {
      listFirst = listCount - (kShown - 1);
    } else if (key.IsScan(kit::kUp)) {
      if (bar > kTop) --bar; else --first;
    } else if (key.IsScan(kit::kDown)) {
      if (bar < kBottom) ++bar; else ++first;
    } else if (key.IsEnter()) {
      int16_t& setting = item.settings[static_cast<size_t>(f - 1)];
      if (add) {
        if (const auto edit = kit::AskNumber(2, 0, bar, 65, 26)) {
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
          const kit::KeyEvent answer = kit::AskKey(0x1F, question, 18);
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
