#include "kit/list_window.h"

#include <algorithm>

#include "kit/key_codes.h"

namespace kit {

ListOptions ScrollingList(int firstRow, int rows, int page) {
  ListOptions o;
  o.firstRow = firstRow;
  o.rows = rows;
  o.home = ListJump{ListJump::From::kStart, 0};
  // With 50 entries and 10 rows the top entry is 50 - 9 = 41.
  o.end = ListJump{ListJump::From::kCount, -(rows - 1)};
  o.pgUp = ListJump{ListJump::From::kShown, -page};
  o.pgDn = ListJump{ListJump::From::kShown, page};
  return o;
}

ListOptions MenuList(int firstRow, int count, int rowStep) {
  ListOptions o;
  o.firstRow = firstRow;
  o.rows = count;
  o.rowStep = rowStep;
  o.wrap = true;
  return o;
}

// The first Clamp settles the window before the slot is measured from it. Entry 28 of 30, not
// shown in 10 rows, puts the top at 28, then 21, and the bar in slot 7.
void ListWindow::PutBarOn(int entry, int count) {
  if (entry < first_ || entry >= first_ + options_.rows) first_ = entry;
  Clamp(count);
  slot_ = entry - first_;
  Clamp(count);
}

void ListWindow::Clamp(int count) {
  if (options_.wholePages) {
    first_ = std::clamp(first_, 1, std::max(1, count));
    first_ -= (first_ - 1) % options_.rows;
  } else if (!options_.partialLastPage || first_ > count) {
    first_ = std::min(first_, count - options_.rows + 1);
  }
  first_ = std::max(1, first_);
  slot_ = std::max(0, std::min({slot_, count - first_, options_.rows - 1}));
}

void ListWindow::Step(int direction, int count) {
  if (options_.wrap && count > 0) {
    if (direction < 0 && UnderBar() <= 1) return PutBarOn(count, count);
    if (direction > 0 && UnderBar() >= count) return PutBarOn(1, count);
  }
  const int next = slot_ + direction;
  if (next >= 0 && next < options_.rows) {
    slot_ = next;
  } else if (options_.scrollAtEnds) {
    first_ += direction;
  }
  // With 20 entries, 10 rows and the bar on entry 20, Down makes the top 12 and the slot 8; Clamp
  // returns the top to 11, leaving the bar on 19.
  if (options_.limitBarBeforeClamp) slot_ = std::min(slot_, count - first_);
  Clamp(count);
}

void ListWindow::Jump(const ListJump& jump, int count) {
  switch (jump.from) {
    case ListJump::From::kStart: first_ = 1 + jump.by; break;
    case ListJump::From::kShown: first_ += jump.by; break;
    case ListJump::From::kCount: first_ = count + jump.by; break;
  }
  switch (jump.bar) {
    case ListJump::Bar::kTop: slot_ = 0; break;
    case ListJump::Bar::kStays: break;
    case ListJump::Bar::kBottom: slot_ = options_.rows - 1; break;
  }
  Clamp(count);
}

const std::optional<ListJump>* ListWindow::PageJumpOf(KeyEvent key) const {
  if (!key.extended) return nullptr;
  const bool arrowsPage = options_.arrows == ListOptions::Arrows::kPage;
  switch (key.code) {
    case kUp: return arrowsPage ? &options_.pgUp : nullptr;
    case kDown: return arrowsPage ? &options_.pgDn : nullptr;
    case kHome: return &options_.home;
    case kEnd: return &options_.end;
    case kPgUp: return &options_.pgUp;
    case kPgDn: return &options_.pgDn;
    default: return nullptr;
  }
}

bool ListWindow::Apply(KeyEvent key, int count) {
  if (!key.extended) return false;
  if (ArrowsMoveTheBar() && (key.code == kUp || key.code == kDown)) {
    Step(key.code == kUp ? -1 : 1, count);
    return true;
  }
  const std::optional<ListJump>* jump = PageJumpOf(key);
  if (jump == nullptr || !jump->has_value()) return false;
  Jump(**jump, count);
  return true;
}

bool ListWindow::MovesWindow(KeyEvent key) const {
  if (!key.extended) return false;
  if (ArrowsMoveTheBar() && (key.code == kUp || key.code == kDown)) {
    if (!options_.scrollAtEnds) return false;
    return key.code == kUp ? slot_ == 0 : slot_ == options_.rows - 1;
  }
  const std::optional<ListJump>* jump = PageJumpOf(key);
  return jump != nullptr && jump->has_value();
}

}  // namespace kit
