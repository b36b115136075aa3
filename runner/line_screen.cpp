// Line screens: the records selected by a range of the key field, one per row on rows 4..21,
// the fields as columns under their names; browsed, or updated field by field. At the end they
// are put back after the records the range did not select.
#include <algorithm>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/key_codes.h"
#include "kit/keyboard.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/program_item.h"
#include "runner/file_locks.h"
#include "runner/screen_item.h"
#include "runner/screen_rules.h"

namespace runner {
namespace {

constexpr int kFirstLine = 4;
constexpr int kLines = 18;  // rows 4..21

const char kBrowsePrompt[] = "[ESC]ape - quit, PgDn,PgUp - move screen";

// The window of records: Home shows the first page, PgUp the page before and End the page after,
// PgDn the last full page, each with the cursor on the top row. An update's Up and Down move the
// cursor and the window at its ends; a browse has no cursor and takes neither.
kit::ListOptions LineWindow(bool update) {
  using Jump = kit::ListJump;
  kit::ListOptions o = kit::ScrollingList(kFirstLine, kLines, kLines);
  o.end = Jump{Jump::From::kShown, kLines};
  o.pgDn = Jump{Jump::From::kCount, -(kLines - 1)};
  if (!update) o.arrows = kit::ListOptions::Arrows::kNone;
  return o;
}

}  // namespace

void ScreenItem::RunLines() {
  // The records are put back at the end, in a browse too: the file is this user's alone from
  // the selection until then.
  const std::optional<HeldFiles> alone = HoldFile(run_.data, true);
  if (!alone) return;
  std::optional<SelectedRecords> selected =
      SelectRecords(run_.file, run_.data, 1, {screen_.enteredBy, 0, 0});
  if (!selected) return;
  selected->pass.reset();  // the records are taken: the screen is the user's
  WorkSet& work = selected->work;
  if (work.Size() == 0) {
    kit::ShowError(kNoDataForDisplay);
  } else {
    const bool update = transaction_ == records::kUpdate && !order_.empty();
    kit::ListWindow lines(LineWindow(update));
    lines.Clamp(static_cast<int>(work.Size()));
    DrawLineLayout();
    ShowLines(work, lines);
    if (update) {
      UpdateLines(work, lines);
    } else {
      BrowseLines(work, lines);
    }
  }
  ListBack(run_.data, work);
}

void ScreenItem::DrawLineLayout() {
  kit::FillArea({.top = 1, .left = 0, .bottom = 21, .right = 79}, ' ');
  kit::FillArea({.top = 3, .left = 1, .bottom = 3, .right = 78}, kit::box::kAcross);
  const LineHeading heading = LineHeadingOf(screen_, run_.file, order_);
  kit::WriteLine(2, 1, kit::attr::kText, heading.text);
  for (int col : heading.separators) {
    kit::FillArea({.top = 3, .left = col, .bottom = 3, .right = col}, kit::box::kCross);
    kit::FillArea({.top = kFirstLine, .left = col, .bottom = kFirstLine + kLines - 1, .right = col},
                  kit::box::kDown);
  }
}

void ScreenItem::ShowLines(const WorkSet& work, const kit::ListWindow& lines) {
  const int count = static_cast<int>(work.Size());
  for (int slot = 0; slot < kLines; ++slot) {
    const int k = lines.First() - 1 + slot;
    if (k >= count) break;
    for (int i = 1; i <= records::kMaxFields; ++i) {
      if (Column(i) == 0) continue;
      kit::WriteLine(lines.RowOfSlot(slot), Column(i), kit::attr::kText,
                     LineFieldShown(screen_, run_.file, i, Text(work[static_cast<size_t>(k)], i)));
    }
  }
}

void ScreenItem::BrowseLines(const WorkSet& work, kit::ListWindow& lines) {
  const int count = static_cast<int>(work.Size());
  for (;;) {
    const kit::KeyEvent key = kit::GetKey(kit::attr::kPrompt, kBrowsePrompt);
    if (key.IsEscape()) return;
    if (lines.Apply(key, count)) ShowLines(work, lines);
  }
}

void ScreenItem::UpdateLines(WorkSet& work, kit::ListWindow& lines) {
  const int count = static_cast<int>(work.Size());
  const int fields = static_cast<int>(order_.size());
  int index = 0;  // into order_
  for (;;) {
    const size_t k = static_cast<size_t>(lines.UnderBar() - 1);
    const int f = order_[static_cast<size_t>(index)];
    const int row = lines.BarRow();
    const kit::Edited<std::string> edited = Edit(f, row, Column(f), work[k]);
    kit::WriteLine(row, Column(f), kit::attr::kText, edited.value);
    records::DataRecord rec = records::DataRecord{};
    std::copy(work[k].begin(), work[k].end(), rec.begin());
    Store(rec, f, edited.value, row);
    // Written to the data file at once: a kill after this loses nothing that was typed.
    const size_t at = work.order.shown[k];
    if (!work.ChangeInFile(run_.data, at, rec)) {
      kit::ShowError(CannotBeWritten(run_.data));
      work.Change(at, rec);
    }

    const kit::KeyEvent key = edited.key;
    // The rows are shown again only for a key that moves the window, even where it stays: they
    // then show the field as stored, cut to its column.
    const bool repaint = lines.MovesWindow(key);
    if (key.IsEnter() || key.IsEscape()) {
      return;
    } else if (lines.Apply(key, count)) {
      if (repaint) ShowLines(work, lines);
    } else if (key.IsScan(kit::kLeft)) {
      index = index == 0 ? fields - 1 : index - 1;
    } else if (key.IsScan(kit::kRight)) {
      index = index + 1 == fields ? 0 : index + 1;
    }
  }
}

}  // namespace runner
