// The program list: every program of PLORVEN with its description, a bar to choose one, and the
// keys that add, delete, edit and print.
#include <algorithm>
#include <string>

#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/prompts.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "programmer/designer.h"

namespace programmer {
namespace {

constexpr int kTopRow = 3;
constexpr int kBottomRow = 21;
constexpr int kRows = kBottomRow - kTopRow + 1;

const std::string kListPrompt = std::string("[ESC]ape  ,[ENTER] - update,  ") +
                                "[A]dd ,[D]elete program,   print [H]elp,   " +
                                "[P]rint program,  ";

}  // namespace

Designer::Designer(records::SettingsRecord settings, DefinitionFiles definitions,
                   ProgramStore store)
    : settings_(std::move(settings)),
      definitions_(std::move(definitions)),
      store_(std::move(store)) {}

void Designer::DrawList() {
  kit::FrameScreen(settings_.companyName.text(), 0x1F);
  kit::FillArea(1, 78, 2, 2, 0xC4);
  kit::FillArea(50, 50, 1, 21, 0xB3);
  kit::FillArea(50, 50, 2, 2, 0xC5);
  kit::WriteLine(1, 15, 0x1F, "Program description");
  kit::WriteLine(1, 52, 0x1F, "Program name");
}

void Designer::ShowListRows() {
  const int count = store_.Count();
  for (int row = kTopRow; row <= kBottomRow; ++row) {
    const int n = first_ + row - kTopRow;
    if (n <= count) {
      const records::ProgramRecord& p = store_.Program(n);
      kit::WriteLine(row, 8, 0x1F, p.description.text());
      kit::WriteLine(row, 52, 0x1F, p.name.text());
    } else {
      kit::FillArea(1, 49, row, row, ' ');
      kit::FillArea(52, 78, row, row, ' ');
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
      first_ = std::max(1, std::min(first_, count - kRows + 1));
      bar_ = std::max(kTopRow, std::min(bar_, count - first_ + kTopRow));
      ShowListRows();

      bool rows = false;
      while (!rows && !redraw) {
        kit::PaintBar(bar_, 8, 60, 0x70);
        const kit::KeyEvent key = kit::AskKey(0x1F, kListPrompt, 24);
        kit::PaintBar(bar_, 8, 60, 0x1F);
        if (key.IsEscape()) return;
        if (key.extended) {
          if (key.code == kit::kUp) {
            if (bar_ > kTopRow) --bar_; else --first_;
          } else if (key.code == kit::kDown) {
            if (bar_ < kBottomRow) ++bar_; else ++first_;
          }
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
  const records::ProgramRecord& p = store_.Program(n);
  const auto lines = ProgramStore::ReadLines(records::ProgramFileName(p.name));
  const UsedLists uses = lines ? NamedDefinitions(*lines, definitions_) : UsedLists{};
  kit::ShowWait();
  if (auto message = store_.Delete(n, uses, definitions_)) kit::ShowError(*message);
}

}  // namespace programmer
