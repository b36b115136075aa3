#include "definer/definition_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "definer/definition_kind.h"
#include "kit/boxes.h"
#include "kit/keyboard.h"
#include "kit/editors.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "menu/help_viewer.h"

namespace definer {
namespace {

using records::Bytes;
using records::LString;

constexpr int kListTop = 3;      // rows of the definition list
constexpr int kListBottom = 21;
constexpr int kListRows = kListBottom - kListTop + 1;
constexpr int kWindowTop = 15;   // rows of the file and field windows
constexpr int kWindowBottom = 21;
constexpr int kWindowRows = kWindowBottom - kWindowTop + 1;

const std::string kArrows = "\x18\x19";
const std::string kListPrompt = std::string("[ESC]ape to quit, [ENTER] to update,  ") +
                                "[A]dd new form,  [D]elete form,  " + kArrows +
                                " to move bar,  " +
                                "Home,PgUp,PgDn,End - next/previous screen,  ";
const std::string kPanelPrompt =
    std::string("[ESC]ape to finish,  [ENTER] to update,  ") + kArrows + " to move bar,  ";
const std::string kFilePrompt = std::string("[ESC]ape to finish,   ") + "[ENTER] to select file,  ";
const std::string kFieldPromptStart = "[ESC]ape to finish,   ";

bool IsBlankName(const LString<20>& name) {
  const std::string text = name.text();
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The window keys shared by the list, the file window and the field window.
enum class Move { kNone, kUp, kDown, kHome, kEnd, kPgUp, kPgDn };

Move MoveOf(uint8_t key) {
  if (kit::ExtendedKey != 1) return Move::kNone;
  switch (key) {
    case kit::kUp: return Move::kUp;
    case kit::kDown: return Move::kDown;
    case kit::kHome: return Move::kHome;
    case kit::kEnd: return Move::kEnd;
    case kit::kPgUp: return Move::kPgUp;
    case kit::kPgDn: return Move::kPgDn;
    default: return Move::kNone;
  }
}

// A window of `rows` rows from row `firstRow` over `count` entries, with its first entry shown
// and its bar row.
struct Window {
  int firstRow;
  int rows;
  int first = 1;
  int bar;

  // Keeps the first entry and the bar on entries that exist.
  void Clamp(int count) {
    first = std::max(1, std::min(first, count - rows + 1));
    bar = std::max(firstRow, std::min({bar, count - first + firstRow, firstRow + rows - 1}));
  }
  int UnderBar() const { return first + bar - firstRow; }

  // Up and Down move the bar and scroll at the ends; the others page and put the bar on top.
  void Apply(Move move, int count) {
    const int lastRow = firstRow + rows - 1;
    switch (move) {
      case Move::kUp:
        if (bar > firstRow) --bar; else --first;
        break;
      case Move::kDown:
        if (bar < lastRow) ++bar; else ++first;
        break;
      case Move::kHome: first = 1; bar = firstRow; break;
      case Move::kEnd: first = count - rows + 1; bar = firstRow; break;
      case Move::kPgUp: first -= rows; bar = firstRow; break;
      case Move::kPgDn: first += rows; bar = firstRow; break;
      case Move::kNone: break;
    }
  }
};

class Editor {
 public:
  Editor(const DefinitionKindHooks& hooks, records::DefinitionsFile& file,
         records::Dictionary& dictionary)
      : hooks_(hooks), kind_(hooks.Kind()), file_(file), dictionary_(dictionary) {
    list_ = file_.LoadList();
  }

  void Run() {
    DrawScreen();
    ListLoop();
    Finish();
  }

 private:
  enum class Next { kList, kEnd };

  // The frame, the lines under the panel and the fixed labels.
  void DrawScreen() {
    const FrameVariant variant = hooks_.Frame();
    const bool chart = variant == FrameVariant::kChart;
    kit::FillArea(1, 78, 1, 21, ' ');
    kit::FillArea(1, 78, 2, 2, 0xC4);
    kit::FillArea(0, 0, 2, 2, 0xC7);
    kit::FillArea(79, 79, 2, 2, 0xB6);
    kit::FillArea(21, 21, 1, 21, 0xB3);
    kit::FillArea(21, 21, 2, 2, 0xC5);
    const int right = chart ? 63 : 78;
    for (int row : {12, 14}) {
      kit::FillArea(21, 21, row, row, 0xC3);
      kit::FillArea(22, right, row, row, 0xC4);
      if (!chart) kit::FillArea(79, 79, row, row, 0xB6);
    }
    std::vector<int> columns = {42, 58, 63};
    if (!chart) {
      columns.push_back(67);
      columns.push_back(71);
    }
    if (variant == FrameVariant::kReport) columns.push_back(75);
    for (int col : columns) {
      kit::FillArea(col, col, 13, 21, 0xB3);
      kit::FillArea(col, col, 12, 12, 0xC2);
      kit::FillArea(col, col, 14, 14, 0xC5);
    }
    if (chart) {
      kit::FillArea(63, 63, 12, 12, 0xBF);
      kit::FillArea(63, 63, 14, 14, 0xB4);
    }
    if (variant == FrameVariant::kScreen) {
      kit::FillArea(77, 77, 15, 21, 0xB3);
      kit::FillArea(77, 77, 14, 14, 0xC2);
    }

    kit::WriteLine(3, 42, 0x1F, "Name : ");
    kit::WriteLine(10, 37, 0x1F, "Files used");
    kit::WriteLine(13, 22, 0x1B, "File name");
    kit::WriteLine(13, 43, 0x1C, "Fields ");
    kit::WriteLine(13, 59, 0x1D, "Size");
    if (!chart) {
      kit::WriteLine(13, 64, 0x1D, "Col");
      kit::WriteLine(13, 68, 0x1D, "Row");
    }
    hooks_.DrawLabels();
  }

  // ---- display -------------------------------------------------------------------------------

  LString<20> DataFileName() const { return records::RecordDataFileName(kind_, working_); }

  void BlankFieldRow(int row) const {
    kit::FillArea(43, 57, row, row, ' ');
    kit::FillArea(59, 62, row, row, ' ');
    switch (hooks_.Frame()) {
      case FrameVariant::kReport:
        for (int col : {64, 68, 72, 76}) kit::FillArea(col, col + 2, row, row, ' ');
        break;
      case FrameVariant::kScreen:
        kit::FillArea(64, 66, row, row, ' ');
        kit::FillArea(68, 70, row, row, ' ');
        kit::FillArea(72, 76, row, row, ' ');
        kit::FillArea(78, 78, row, row, ' ');
        break;
      case FrameVariant::kChart:
        break;
    }
  }

  void BlankFieldWindow() const {
    for (int row = kWindowTop; row <= kWindowBottom; ++row) BlankFieldRow(row);
  }

  // Seven data file names from `first` on; the definition's own file stands out.
  void ShowFileNames(int first) const {
    const LString<20> own = DataFileName();
    for (int row = kWindowTop; row <= kWindowBottom; ++row) {
      const int k = first + row - kWindowTop;
      if (k >= 1 && k <= dictionary_.Count()) {
        const auto& name = dictionary_.Name(k);
        kit::WriteAt(row, 22, 20, records::SameText(name, own) ? 0x1E : 0x1F, name.text());
      } else {
        kit::FillArea(22, 41, row, row, ' ');
      }
    }
  }

  // Fields first.. of a data file, up to its last leading named field. In the field window the
  // name is numbered and cut to 12 characters.
  void ShowFields(const records::DataFileDefinition& def, int first, bool ownFile,
                  bool numbered) const {
    const int count = records::FieldCount(def);
    for (int row = kWindowTop; row <= kWindowBottom; ++row) {
      const int i = first + row - kWindowTop;
      if (i < 1 || i > count) {
        BlankFieldRow(row);
        continue;
      }
      const records::FieldSlot& slot = def.field(i);
      std::string label = slot.name.text();
      if (numbered) label = Digits(i, 2) + "." + label.substr(0, 12);
      kit::WriteAt(row, 43, 15, 0x1F, label);
      kit::WriteAt(row, 59, 1, 0x1D, std::string(1, static_cast<char>(slot.kind)));
      kit::WriteLine(row, 60, 0x1C, Digits(records::FieldWidth(def, i), 3));
      hooks_.ShowFieldColumns(working_, i, row, ownFile);
    }
  }

  // The list's view of the working record: panel, file window at its own file, its fields.
  void ShowWorking() const {
    hooks_.ShowDefinition(working_, dictionary_);
    const int found = dictionary_.FindFile(DataFileName());
    ShowFileNames(std::max(1, std::min(found, dictionary_.Count() - kWindowRows + 1)));
    std::optional<records::DataFileDefinition> def;
    if (found > 0) def = dictionary_.ReadDefinition(found);
    if (def) {
      ShowFields(*def, 1, true, false);
    } else {
      BlankFieldWindow();
    }
  }

  void ShowList() const {
    const int count = static_cast<int>(list_.size());
    for (int row = kListTop; row <= kListBottom; ++row) {
      const int p = top_ + row - kListTop;
      if (p <= count) {
        kit::WriteAt(row, 1, 20, 0x1F, list_[static_cast<size_t>(p - 1)].name.text());
      } else {
        kit::FillArea(1, 20, row, row, ' ');
      }
    }
  }

  void ReadWorking(int recordNumber) {
    auto record = file_.Read(recordNumber);
    working_ = record ? std::move(*record) : Bytes(static_cast<size_t>(kind_.recordLength), 0);
  }

  // ---- the list ------------------------------------------------------------------------------

  void ListLoop() {
    for (;;) {
      if (list_.empty()) {
        if (Add() == Next::kEnd) return;
        continue;
      }
      const int count = static_cast<int>(list_.size());
      top_ = std::max(1, std::min(top_, count - kListRows + 1));
      bar_ = std::max(kListTop, std::min(bar_, count - top_ + kListTop));
      ShowList();
      kit::FillArea(49, 78, 3, 10, ' ');
      const int p = top_ + bar_ - kListTop;
      ReadWorking(list_[static_cast<size_t>(p - 1)].recordNumber);
      ShowWorking();

      kit::PaintBar(bar_, 1, 20, 0x70);
      const uint8_t key = kit::GetKey(0x4F, kListPrompt);
      kit::PaintBar(bar_, 1, 20, 0x1F);

      if (IsChar(key, kit::kEscape)) return;
      if (kit::IsExtended(key, kit::kF9)) {
        menu::ShowHelp(1);
        continue;
      }
      if (kit::ExtendedKey == 1) {
        switch (MoveOf(key)) {
          case Move::kUp:
            if (bar_ > kListTop) --bar_; else --top_;
            break;
          case Move::kDown:
            if (bar_ < kListBottom) ++bar_; else ++top_;
            break;
          case Move::kHome: top_ = 1; bar_ = kListTop; break;
          case Move::kPgUp: top_ -= kListRows; bar_ = kListTop; break;
          case Move::kEnd: top_ = count - kListRows + 1; bar_ = kListTop; break;
          case Move::kPgDn: top_ += kListRows; bar_ = kListTop; break;
          case Move::kNone: break;
        }
        continue;
      }

      current_ = p;
      panelRow_ = kListTop;
      ReadWorking(list_[static_cast<size_t>(p - 1)].recordNumber);
      isNew_ = false;
      currentName_ = list_[static_cast<size_t>(p - 1)].name;
      currentRecord_ = list_[static_cast<size_t>(p - 1)].recordNumber;
      Next next = Next::kList;
      if (key == 'D' || key == 'd') {
        Delete(p);
      } else if (key == 'A' || key == 'a') {
        next = Add();
      } else if (key == kit::kEnter) {
        next = Panel();
      }
      if (next == Next::kEnd) return;
    }
  }

  void Delete(int p) {
    if (records::RecordUsageCount(kind_, working_) > 0) {
      kit::ShowError("FORM IS USED BY APPLICATIONS AND CAN NOT BE DELETED  ");
      return;
    }
    changed_ = true;
    // The record itself stays in the file until the final rewrite leaves it out.
    list_.erase(list_.begin() + (p - 1));
  }

  Next Add() {
    if (static_cast<int>(list_.size()) >= records::kMaxDefinitions) {
      kit::ShowError("MAXIMUM 100 FORMS");
      return Next::kList;
    }
    // The whole panel is cleared, so that nothing of the definition shown before stays on it.
    kit::FillArea(49, 78, 3, 10, ' ');
    kit::FillArea(34, 78, 4, 4, ' ');
    BlankFieldWindow();

    // The new record is written only once the definition has a name, as the record after the
    // last one of the file; a definition dropped unnamed, or a run cut short, leaves the file as
    // it was.
    working_ = hooks_.ClearDefinition();
    isNew_ = true;
    current_ = static_cast<int>(list_.size()) + 1;
    currentName_ = LString<20>{};
    currentRecord_ = 0;

    hooks_.ShowDefinition(working_, dictionary_);
    ShowFileNames(1);
    panelRow_ = kListTop;
    return Panel();
  }

  // ---- the panel -----------------------------------------------------------------------------

  Next Panel() {
    const std::vector<int> rows = hooks_.PanelRows();
    for (;;) {
      const int lastCol = panelRow_ == 4 ? 33 : 48;
      kit::PaintBar(panelRow_, 22, lastCol, 0x70);
      const uint8_t key = kit::GetKey(0x4F, kPanelPrompt);
      kit::PaintBar(panelRow_, 22, lastCol, 0x1F);

      if (kit::IsExtended(key, kit::kF9)) {
        menu::ShowHelp(2);
      } else if (kit::IsExtended(key, kit::kUp) || kit::IsExtended(key, kit::kDown)) {
        auto at = std::find(rows.begin(), rows.end(), panelRow_);
        int index = at == rows.end() ? 0 : static_cast<int>(at - rows.begin());
        const int n = static_cast<int>(rows.size());
        index = key == kit::kUp ? (index + n - 1) % n : (index + 1) % n;
        panelRow_ = rows[static_cast<size_t>(index)];
      } else if (IsChar(key, kit::kEnter)) {
        switch (panelRow_) {
          case 3: EnterName(); break;
          case 4: EnterHeading(); break;
          case 10: FileSelection(); break;
          case 11: hooks_.PanelRow11(working_, dictionary_); break;
          default: break;
        }
      } else if (IsChar(key, kit::kEscape)) {
        if (IsBlankName(currentName_)) {
          if (!isNew_) {
            kit::ShowError(" FORM NAME MUST BE PRESENT  ");
            continue;
          }
          // An unnamed new definition is dropped.
          if (list_.empty()) return Next::kEnd;
          DrawScreen();
          top_ = 1;
          bar_ = kListTop;
          return Next::kList;
        }
        records::SetRecordName(kind_, working_, currentName_);
        if (isNew_) {
          const std::optional<int> number = file_.Append(working_);
          if (!number) {
            kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
            continue;
          }
          currentRecord_ = *number;
          list_.push_back({currentName_, currentRecord_});
          isNew_ = false;
        } else {
          list_[static_cast<size_t>(current_ - 1)].name = currentName_;
          if (!file_.Write(currentRecord_, working_)) {
            kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
            continue;
          }
        }
        changed_ = true;
        return Next::kList;
      }
    }
  }

  bool NameTaken(const LString<20>& name) const {
    for (size_t k = 0; k < list_.size(); ++k) {
      if (!isNew_ && static_cast<int>(k) == current_ - 1) continue;
      if (records::SameText(list_[k].name, name)) return true;
    }
    return false;
  }

  void EnterName() {
    for (;;) {
      const std::string text = kit::EditText(20, 3, 49);
      if (kit::IsExtended(kit::TextKey, kit::kF9)) {
        menu::ShowHelp(3);
        continue;
      }
      if (IsChar(kit::TextKey, kit::kEscape)) {
        // Nothing was stored: the field shows the name as it stands.
        kit::WriteAt(3, 49, 20, 0x1E, currentName_.text());
        return;
      }
      const LString<20> name = LString<20>::of(text);
      if (NameTaken(name)) {
        kit::ShowError("DUPLICATE FORM NAME  ");
        continue;
      }
      currentName_ = name;
      if (!isNew_) list_[static_cast<size_t>(current_ - 1)].name = name;
      records::SetRecordName(kind_, working_, name);
      return;
    }
  }

  void EnterHeading() {
    for (;;) {
      const std::string text = kit::EditText(40, 4, 34);
      if (kit::IsExtended(kit::TextKey, kit::kF9)) {
        menu::ShowHelp(3);
        continue;
      }
      if (IsChar(kit::TextKey, kit::kEscape)) {
        kit::WriteAt(4, 34, 40, 0x1B, hooks_.Heading(working_));
        return;
      }
      hooks_.SetHeading(working_, text);
      return;
    }
  }

  // ---- file and field windows ----------------------------------------------------------------

  void FileSelection() {
    kit::PaintBar(10, 22, 32, 0x1B);
    Window window{kWindowTop, kWindowRows, 1, kWindowTop};
    for (;;) {
      const int count = dictionary_.Count();
      if (count == 0) return;
      window.Clamp(count);
      ShowFileNames(window.first);
      const int k = window.UnderBar();
      const bool own = records::SameText(dictionary_.Name(k), DataFileName());
      const auto def = dictionary_.ReadDefinition(k);
      if (def) {
        ShowFields(*def, 1, own, false);
      } else {
        BlankFieldWindow();
      }

      kit::PaintBar(window.bar, 22, 41, 0x70);
      const uint8_t key = kit::GetKey(0x4F, kFilePrompt);
      kit::PaintBar(window.bar, 22, 41, own ? 0x1E : 0x1F);

      if (IsChar(key, kit::kEscape)) return;
      if (kit::IsExtended(key, kit::kF9)) {
        menu::ShowHelp(6);
      } else if (IsChar(key, kit::kEnter)) {
        if (!own) {
          records::SetRecordDataFileName(kind_, working_, dictionary_.Name(k));
          hooks_.ChangeFile(working_, dictionary_);
          kit::WriteAt(10, 49, 20, 0x1F, dictionary_.Name(k).text());
        }
        FieldSelection(k, window.bar);
      } else {
        window.Apply(MoveOf(key), count);
      }
    }
  }

  void FieldSelection(int k, int fileRow) {
    kit::PaintBar(fileRow, 22, 41, 0x1B);
    const std::string prompt = kFieldPromptStart + hooks_.FieldPrompt();
    const auto def = dictionary_.ReadDefinition(k);
    if (!def) return;
    const int count = records::FieldCount(*def);
    Window window{kWindowTop, kWindowRows, 1, kWindowTop};
    for (;;) {
      window.Clamp(count);
      hooks_.ShowDefinition(working_, dictionary_);
      ShowFields(*def, window.first, true, true);

      kit::PaintBar(window.bar, 43, 57, 0x70);
      const uint8_t key = kit::GetKey(0x4F, prompt);
      kit::PaintBar(window.bar, 43, 57, 0x1F);

      if (IsChar(key, kit::kEscape)) return;
      const int field = window.UnderBar();
      const FieldUnderBar at{*def, field, window.bar};
      if (kit::IsExtended(key, kit::kF9)) {
        menu::ShowHelp(7);
      } else if (kit::IsExtended(key, kit::kF1)) {
        if (field <= count) hooks_.OnFieldKey(FieldKey::kF1, working_, at, dictionary_);
      } else if (kit::IsExtended(key, kit::kF2)) {
        if (field <= count) hooks_.OnFieldKey(FieldKey::kF2, working_, at, dictionary_);
      } else if (IsChar(key, kit::kEnter)) {
        if (field <= count) hooks_.OnFieldKey(FieldKey::kEnter, working_, at, dictionary_);
      } else {
        window.Apply(MoveOf(key), count);
      }
    }
  }

  // ---- the end -------------------------------------------------------------------------------

  void Finish() {
    if (!changed_) return;
    kit::ShowWait();
    if (!file_.Rewrite(list_)) kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
  }

  const DefinitionKindHooks& hooks_;
  const records::DefinitionKind& kind_;
  records::DefinitionsFile& file_;
  records::Dictionary& dictionary_;

  std::vector<records::ListEntry> list_;
  bool changed_ = false;
  Bytes working_;

  int top_ = 1;
  int bar_ = kListTop;
  int panelRow_ = kListTop;

  // The definition in the panel.
  int current_ = 0;  // its list position (list count + 1 for a new one)
  bool isNew_ = false;
  LString<20> currentName_;
  int currentRecord_ = 0;  // 0 while a new definition has no record yet
};

const DefinitionKindHooks& HooksFor(const records::DefinitionKind& kind) {
  if (std::strcmp(kind.fileName, records::kScreenKind.fileName) == 0) return ScreenHooks();
  if (std::strcmp(kind.fileName, records::kChartKind.fileName) == 0) return ChartHooks();
  return ReportHooks();
}

}  // namespace

bool RunDefinitionEditor(const records::DefinitionKind& kind, records::Dictionary& dictionary) {
  auto file = records::OpenDefinitionsFile(kind);
  if (!file) return false;
  Editor editor(HooksFor(kind), *file, dictionary);
  editor.Run();
  return true;
}

}  // namespace definer
