// The program editor: the program's name and description on top, its fifteen item lines below,
// the work area on the right where the item dialogue runs; leaving it saves the program.
#include <algorithm>
#include <string>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/boxes.h"
#include "kit/editors.h"
#include "kit/help_pages.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "programmer/designer.h"
#include "programmer/item_text.h"
#include "records/program_changes.h"
#include "records/program_item.h"
#include "records/text.h"

namespace programmer {
namespace {

constexpr int kHeaderRow = 2;
// Rows 7 to 21 make the fifteen item lines. DrawWorkArea and the clearing in EditProgram use these
// rows as plain figures, so they have to change together.
constexpr int kFirstItemRow = 7;
constexpr int kLastItemRow = 21;
constexpr int kNameColumn = 16;
constexpr int kNameWidth = 8;
constexpr int kDescriptionColumn = 35;
constexpr int kDescriptionWidth = 40;

const std::string kItemPrompt =
    std::string("F2 - insert, F3 - delete line, ") + "[ENTER] - update, [ESC]ape - quit";

// Where the editor's bar stands: a header field, or an item line (row 7..21).
struct EditorBar {
  int row = kHeaderRow;
  // Tells the two header fields apart; it has no meaning while the bar is on an item line.
  bool description = false;

  // The next place: the row after 21 is the header (its name field), and down from the header
  // comes row 7.
  void MoveOn() {
    if (row == kHeaderRow) {
      row = kFirstItemRow;
    } else if (row == kLastItemRow) {
      row = kHeaderRow;
      description = false;
    } else {
      ++row;
    }
  }
  void MoveBack() {
    if (row == kFirstItemRow) {
      row = kHeaderRow;
      description = false;
    } else if (row == kHeaderRow) {
      row = kLastItemRow;
    } else {
      --row;
    }
  }
};

}  // namespace

const kit::Layout kEditorLayout = {
    .lines = {kit::Across(4, 1, 78, kit::box::kAcross), kit::Across(6, 1, 78, kit::box::kAcross),
              kit::Down(54, 5, 21, kit::box::kDown,
                        {{4, kit::box::kTeeDown}, {6, kit::box::kCross}})},
    .labels = {{kHeaderRow, 1, kit::attr::kText, "Program name : "},
               {kHeaderRow, 27, kit::attr::kText, "Desc. :"},
               {5, 1, kit::attr::kText, "Program layout"}},
};

void Designer::DrawEditor() {
  kit::FillArea(kit::kWorkArea, ' ');
  kit::PaintLayout(kEditorLayout);
  kit::WriteAt(kHeaderRow, kNameColumn, kNameWidth, kit::attr::kText, program_.name.text());
  kit::WriteAt(kHeaderRow, kDescriptionColumn, kDescriptionWidth, kit::attr::kText,
               program_.description.text());
  DrawWorkArea();
}

// Item i goes to row 6 + i, so item 1 is on row 7 and item 15 on row 21. Empty items are drawn
// too, as blank lines, which removes the text of items that were deleted or moved.
void Designer::DrawWorkArea() {
  kit::WriteLine(5, 55, kit::attr::kText, "Work area               ");
  for (int i = 1; i <= records::kMaxProgramItems; ++i) {
    kit::WriteLine(6 + i, 1, kit::attr::kText,
                   ItemText(items_[static_cast<size_t>(i - 1)], definitions_.Names()));
  }
}

Designer::EditorResult Designer::EditProgram(int n) {
  const bool isNew = n > store_.Count();
  items_ = {};
  opened_ = {};
  if (isNew) {
    program_ = records::ProgramRecord{};
  } else {
    kit::ShowWait();
    program_ = store_.Program(n);
    // A program whose file is missing is edited with no items.
    const auto read = ProgramStore::ReadProgram(program_);
    if (const auto* message = std::get_if<std::string>(&read)) {
      kit::ShowError(*message);
      return EditorResult::kRefused;
    }
    if (const auto& contents = std::get<std::optional<records::ProgramContents>>(read)) {
      const auto loaded =
          records::LoadProgram(*contents, definitions_.Names(), definitions_.DataFilesNamed());
      if (const auto* refusal = std::get_if<records::LoadRefusal>(&loaded)) {
        kit::ShowError(RefusalMessage(*refusal));
        return EditorResult::kRefused;
      }
      const records::LoadedProgram& program = std::get<records::LoadedProgram>(loaded);
      std::copy(program.items.begin(), program.items.end(), items_.begin());
      opened_ = program.used;
    }
  }

  DrawEditor();
  EditorBar bar;
  for (;;) {
    if (bar.row == kHeaderRow) {
      const int column = bar.description ? kDescriptionColumn : kNameColumn;
      const int width = bar.description ? kDescriptionWidth : kNameWidth;
      const kit::TextEdit edit = kit::EditText(width, kHeaderRow, column);
      if (bar.description) {
        program_.description = records::LString<40>::of(edit.value.substr(0, kDescriptionWidth));
      } else {
        program_.name = records::LString<8>::of(edit.value.substr(0, kNameWidth));
      }
      if (edit.key.IsScan(kit::kF9)) {
        kit::ShowHelp(kit::help::kProgramName);
        continue;
      }
      if (edit.key.IsEscape()) {
        const Leave leave = LeaveEditor(n, isNew);
        if (leave == Leave::kLeft) return EditorResult::kDone;
        if (leave == Leave::kBack) continue;
      }
      if (!bar.description) {
        bar.description = true;
      } else if (!edit.key.IsScan(kit::kRight)) {
        bar.row = kFirstItemRow;
        bar.description = false;
      }
      continue;
    }

    const int line = bar.row - kFirstItemRow + 1;
    kit::FillArea({.top = 7, .left = 55, .bottom = 21, .right = 78}, ' ');
    const kit::KeyEvent key = kit::AskOnBar({bar.row, 1, 50, kit::attr::kText}, kit::attr::kText,
                                            kItemPrompt, kit::help::kProgramLayout);

    if (key.IsEscape()) {
      const Leave leave = LeaveEditor(n, isNew);
      if (leave == Leave::kLeft) return EditorResult::kDone;
      if (leave == Leave::kBackMovingOn) bar.MoveOn();
      continue;
    }
    if (key.IsScan(kit::kLeft) || key.IsScan(kit::kRight)) continue;
    if (key.IsScan(kit::kUp)) {
      bar.MoveBack();
      continue;
    }
    const size_t at = static_cast<size_t>(line - 1);
    if (key.IsScan(kit::kF2)) {
      // Only an empty last line may fall off the end.
      if (items_.back().kind == records::kEmptyItem) {
        const kit::KeyEvent where =
            kit::GetKey(kit::attr::kText, "[B]efore or [A]fter current line");
        const size_t insertAt = where.IsLetter('B')   ? at
                                : where.IsLetter('A') ? at + 1
                                                      : items_.size();
        if (insertAt < items_.size()) {
          std::move_backward(items_.begin() + static_cast<long>(insertAt), items_.end() - 1,
                             items_.end());
          items_[insertAt] = records::ProgramItem{};
        }
        DrawWorkArea();
      }
    } else if (key.IsScan(kit::kF3)) {
      std::move(items_.begin() + static_cast<long>(at) + 1, items_.end(),
                items_.begin() + static_cast<long>(at));
      items_.back() = records::ProgramItem{};
      DrawWorkArea();
    } else if (key.IsEnter()) {
      if (EditItem(line)) {
        DrawEditor();
      } else {
        DrawWorkArea();
      }
    }
    bar.MoveOn();
  }
}

Designer::Leave Designer::LeaveEditor(int n, bool isNew) {
  if (records::IsBlank(program_.name.text())) {
    kit::Beep();
    const kit::KeyEvent answer =
        kit::GetKey(kit::attr::kText, "PROGRAM NAME MUST BE PRESENT. DELETE PROGRAM (Y/N)?");
    if (!answer.IsLetter('Y')) return Leave::kBackMovingOn;
    if (isNew) return Leave::kLeft;
    kit::ShowWait();
    if (auto message = store_.Delete(n, opened_, definitions_)) {
      kit::ShowError(*message);
      return Leave::kBack;
    }
    if (records::ProgramChangePending()) kit::ShowError(JournalMessage());
    return Leave::kLeft;
  }
  kit::ShowWait();
  if (auto refusal = store_.RefuseName(n, program_.name)) {
    kit::ShowError(*refusal);
    return Leave::kBack;
  }
  const std::vector<records::ProgramItem> items(items_.begin(), items_.end());
  if (auto message = store_.Save(n, program_, items, opened_, settings_, definitions_)) {
    kit::ShowError(*message);
    return Leave::kBack;
  }
  if (records::ProgramChangePending()) kit::ShowError(JournalMessage());
  return Leave::kLeft;
}

}  // namespace programmer
