// The F7 help panel of the form screens: a pattern is asked over the right half of the screen,
// and the key of every record whose help field holds it is listed there, a page at a time.
#include <optional>
#include <vector>

#include "kit/attributes.h"
#include "kit/editors.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/pass.h"
#include "kit/screen.h"
#include "runner/file_locks.h"
#include "runner/screen_item.h"
#include "runner/screen_rules.h"
#include "runner/select_records.h"

namespace runner {
namespace {

constexpr int kLeft = 39;
constexpr int kTextColumn = 40;
constexpr int kFirstRow = 4;
constexpr int kLastRow = 21;

// The pause between pages, as ShowError makes it; ESC there ends the listing.
bool PauseGoesOn() {
  kit::Beep();
  const std::string text = std::string(" ") + kit::kPressAnyKey;
  return !kit::GetKey(kit::attr::kText, text).IsEscape();
}

void BlankRows(int first, int last) {
  for (int row = first; row <= last; ++row) kit::WriteAt(row, kLeft, 40, kit::attr::kHelp, "");
}

}  // namespace

void ScreenItem::HelpPanel() {
  std::vector<kit::Cell> saved;
  for (int row = 1; row <= kLastRow; ++row) {
    for (int col = kLeft; col < kit::kColumns; ++col) saved.push_back(kit::CellAt(row, col));
  }
  const int help = screen_.helpField;
  const int width = records::FieldWidth(run_.file, help);
  for (;;) {
    BlankRows(1, kLastRow);
    kit::WriteLine(1, kTextColumn, kit::attr::kHelp, Slot(help).name.text());
    kit::WriteLine(2, kTextColumn, kit::attr::kHelp, "Enter patern : ");
    kit::WriteLine(3, kTextColumn, kit::attr::kBar, std::string(static_cast<size_t>(width), ' '));
    const kit::TextEdit typed = kit::EditText(width, 3, kTextColumn);
    if (typed.key.IsEscape()) break;

    // The listing reads the file through under its shared lock, so that no rewrite changes it
    // between pages.
    const std::optional<HeldFiles> reading = HoldFile(run_.data, false);
    if (!reading) continue;
    const std::string pattern = PatternOf(typed.value);
    const records::FieldSpan span = layout_(help);
    const records::FieldSpan key = layout_(screen_.enteredBy);
    int row = kFirstRow;
    bool listed = false;
    bool goOn = true;
    records::DataFileReader reader(run_.data);
    const int count = run_.data.Count();
    // The search between pages is a pass the user can watch and cancel.
    std::optional<kit::Pass> pass;
    pass.emplace();
    while (goOn) {
      const std::optional<records::RecordView> rec = reader.Next();
      if (!rec) break;
      if (!kit::PassAt(&*pass, static_cast<uint64_t>(reader.Number()), count)) {
        goOn = false;
        break;
      }
      if (records::IsDeleted(*rec)) continue;
      for (int m = PatternMatches(records::FieldView(*rec, span), pattern); m > 0 && goOn; --m) {
        if (row > kLastRow) {
          pass.reset();
          goOn = PauseGoesOn();
          // A new page shows nothing of the one before.
          BlankRows(kFirstRow, kLastRow);
          row = kFirstRow;
          if (!goOn) break;
          pass.emplace();
        }
        kit::WriteLine(row++, kTextColumn, kit::attr::kHelp, records::FieldText(*rec, key));
        listed = true;
      }
    }
    const bool cancelled = pass && pass->Cancelled();
    pass.reset();
    if (cancelled) {
      kit::ShowError(kCancelled);
    } else if (reader.Failed()) {
      kit::ShowError(CannotBeRead(run_.data));
    } else if (goOn) {
      kit::ShowError(listed ? " " : " THERE IS NO DATA FOR LISTING,  ");
    }
  }
  size_t at = 0;
  for (int row = 1; row <= kLastRow; ++row) {
    for (int col = kLeft; col < kit::kColumns; ++col) kit::CellAt(row, col) = saved[at++];
  }
}

}  // namespace runner
