#include "runner/program_list.h"

#include <string>
#include <utility>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/frame.h"
#include "kit/layout.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "records/record_file.h"

namespace runner {
namespace {

constexpr int kTopRow = 3;
constexpr int kRows = 19;
constexpr int kNameColumn = 5;
constexpr int kDescriptionColumn = 22;

const kit::Layout kListLayout = {
    .lines = {kit::Across(2, 1, 78, kit::box::kAcross),
              kit::Down(20, 1, 21, kit::box::kDown, {{2, kit::box::kCross}})},
    .labels = {{1, kNameColumn, kit::attr::kText, "Program name"},
               {1, kDescriptionColumn, kit::attr::kText, "Description"}},
};

const std::string kListPrompt = "[ENTER] - select,  [ESC]ape to quit";

}  // namespace

kit::ListOptions ProgramListOptions() {
  using J = kit::ListJump;
  kit::ListOptions o;
  o.firstRow = kTopRow;
  o.rows = kRows;
  o.home = J{J::From::kStart, 0, J::Bar::kTop};
  o.pgUp = J{J::From::kShown, 21, J::Bar::kTop};
  o.end = J{J::From::kShown, -21, J::Bar::kTop};
  o.pgDn = J{J::From::kCount, -20, J::Bar::kTop};
  return o;
}

ProgramList::ProgramList(std::vector<records::ProgramRecord> programs)
    : programs_(std::move(programs)), list_(ProgramListOptions()) {}

void ProgramList::ShowRows() {
  list_.Clamp(Count());
  for (int slot = 0; slot < kRows; ++slot) {
    const int row = list_.RowOfSlot(slot);
    const int n = list_.First() + slot;
    if (n <= Count()) {
      // Written at their full widths, so that a shorter text leaves nothing of the one before.
      const records::ProgramRecord& p = Program(n);
      kit::WriteAt(row, kNameColumn, records::LString<8>::kCapacity, kit::attr::kText,
                   p.name.text());
      kit::WriteAt(row, kDescriptionColumn, records::LString<40>::kCapacity, kit::attr::kText,
                   p.description.text());
    } else {
      kit::FillArea({.top = row, .left = 1, .bottom = row, .right = 19}, ' ');
      kit::FillArea({.top = row, .left = 22, .bottom = row, .right = 78}, ' ');
    }
  }
}

std::optional<int> ProgramList::Choose(const records::SettingsRecord& settings, bool framed) {
  if (!framed) kit::FrameScreen(settings.companyName.text(), kit::attr::kText);
  kit::PaintLayout(kListLayout);
  ShowRows();
  for (;;) {
    const kit::KeyEvent key = kit::AskOnBar({list_.BarRow(), 1, 78, kit::attr::kText},
                                            kit::attr::kPrompt, kListPrompt, kit::kNoHelp);
    if (key.IsEscape()) return std::nullopt;
    if (key.IsEnter()) return list_.UnderBar();
    if (key.extended) {
      list_.Apply(key, Count());
      ShowRows();
    }
  }
}

std::optional<std::vector<records::ProgramRecord>> ReadProgramsFile() {
  std::optional<records::RecordFile> file =
      records::RecordFile::Open(records::kProgramsFileName, records::kProgramRecordLength, false);
  if (!file) return std::nullopt;
  std::optional<std::vector<records::Bytes>> all = file->ReadAll();
  if (!all) return std::nullopt;
  std::vector<records::ProgramRecord> programs;
  for (const records::Bytes& b : *all) programs.push_back(records::DecodeProgramRecord(b));
  return programs;
}

}  // namespace runner
