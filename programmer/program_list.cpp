// The program list: every program of PLORVEN with its description, a bar to choose one, and the
// keys that add, delete, edit and print.
#include <algorithm>
#include <string>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/help_pages.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "programmer/designer.h"
#include "records/program_changes.h"

namespace programmer {
namespace {

constexpr int kTopRow = 3;
constexpr int kBottomRow = 21;
constexpr int kRows = kBottomRow - kTopRow + 1;

// Up and Down move the bar and scroll the list at its ends; no page keys.
kit::ListOptions ProgramListOptions() {
  kit::ListOptions o;
  o.firstRow = kTopRow;
  o.rows = kRows;
  return o;
}

const std::string kListPrompt = std::string("[ESC]ape  ,[ENTER] - update,  ") +
                                "[A]dd ,[D]elete program,   print [H]elp,   " +
                                "[P]rint program,  ";

}  // namespace

Designer::Designer(records::SettingsRecord settings, DefinitionFiles definitions,
                   ProgramStore store)
    : settings_(std::move(settings)),
      definitions_(std::move(definitions)),
      store_(std::move(store)),
      list_(ProgramListOptions()) {}

const kit::Layout kListLayout = {
    .lines = {kit::Across(2, 1, 78, kit::box::kAcross),
              kit::Down(50, 1, 21, kit::box::kDown, {{2, kit::box::kCross}})},
    .labels = {{1, 15, kit::attr::kText, "Program description"},
               {1, 52, kit::attr::kText, "Program name"}},
};

void Designer::DrawList() {
  kit::FrameScreen(settings_.companyName.text(), kit::attr::kText);
  kit::PaintLayout(kListLayout);
}

void Designer::ShowListRows() {
  const int count = store_.Count();
  for (int slot = 0; slot < kRows; ++slot) {
    const int row = list_.RowOfSlot(slot);
    const int n = list_.First() + slot;
    if (n <= count) {
      const records::ProgramRecord& p = store_.Program(n);
      kit::WriteLine(row, 8, kit::attr::kText, p.description.text());
      kit::WriteLine(row, 52, kit::attr::kText, p.name.text());
    } else {
      kit::FillArea({.top = row, .left = 1, .bottom = row, .right = 49}, ' ');
      kit::FillArea({.top = row, .left = 52, .bottom = row, .right = 78}, ' ');
    }
  }
}

void Designer::Run() {
  if (store_.Count() == 0) EditProgram(1);
  for (;;) {
    DrawList();
    bool redraw = false;
    while (!redraw) {
      const int count = store_.Count();
      if (count == 0) return;
      // The bar never stands below the last listed program, also after a deletion.
      list_.Clamp(count);
      ShowListRows();

      bool rows = false;
      while (!rows && !redraw) {
        const kit::KeyEvent key =
            kit::AskOnBar({list_.BarRow(), 8, 60, kit::attr::kText}, kit::attr::kText, kListPrompt,
                          kit::help::kProgramList);
        if (key.IsEscape()) return;
        if (key.extended) {
          list_.Apply(key, count);
          rows = true;
        } else if (key.IsLetter('P')) {
          PrintProgram(Selected());
          redraw = true;
        } else if (key.IsLetter('H')) {
          PrintDefinitions();
        } else if (key.IsLetter('A')) {
          // Refused before the user builds a program that could not be stored.
          if (count >= kMaxPrograms) {
            kit::ShowError("MAXIMUM 101 PROGRAMS  ");
            continue;
          }
          EditProgram(count + 1);
          redraw = true;
        } else if (key.IsLetter('D')) {
          DeleteFromList(Selected());
          rows = true;
        } else if (key.IsEnter()) {
          redraw = EditProgram(Selected()) == EditorResult::kDone;
        }
      }
    }
  }
}

// Deleted at once, without a question; the program's uses are released with it.
void Designer::DeleteFromList(int n) {
  kit::ShowWait();
  // Every definition whose name the program file holds loses the program's use. A file that is
  // there but cannot be read keeps the program: deleted, its uses would never be released.
  records::UsedDefinitions uses;
  const auto contents = ProgramStore::ReadProgram(store_.Program(n));
  if (const auto* message = std::get_if<std::string>(&contents)) {
    kit::ShowError(*message);
    return;
  }
  if (const auto& read = std::get<std::optional<records::ProgramContents>>(contents)) {
    uses = records::ProgramUses(*read, definitions_.Names());
  }
  kit::ShowWait();
  if (auto message = store_.Delete(n, uses, definitions_)) {
    kit::ShowError(*message);
  } else if (records::ProgramChangePending()) {
    kit::ShowError(JournalMessage());
  }
}

}  // namespace programmer
