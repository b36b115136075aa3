/*
 * Moves a bar and its window over a list whose length the caller passes with each call. Apply
 * turns a key into Step or Jump, which may first move out of range; Clamp then brings the position
 * back.
 */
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

// The lower bound comes last, since a short list makes the upper one negative: 3 entries in 10
// rows give -6, then 1. An empty list ends at entry 1, slot 0, so UnderBar is 1 though there is no
// entry.
void ListWindow::Clamp(int count) {
  if (!options_.partialLastPage || first_ > count) {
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

// True means that the key is this list's, even when nothing moved.
bool ListWindow::Apply(KeyEvent key, int count) {
  if (!key.extended) return false;
  const std::optional<ListJump>* jump = nullptr;
  switch (key.code) {
    case kUp: Step(-1, count); return true;
    case kDown: Step(1, count); return true;
    case kHome: jump = &options_.home; break;
    case kEnd: jump = &options_.end; break;
    case kPgUp: jump = &options_.pgUp; break;
    case kPgDn: jump = &options_.pgDn; break;
    default: return false;
  }
  if (!jump->has_value()) return false;
  Jump(**jump, count);
  return true;
}

}  // namespace kit
