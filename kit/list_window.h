// The one list widget of the kit: a window of rows over a list that may be longer than the
// window, with a highlighted bar on one of them. It holds the position (the entry on the top
// slot and the bar's slot) and says how the movement keys change it; the screen paints the rows
// and the bar where it says. Every list and bar menu of the programs is one of these, set up by
// its ListOptions, so that no screen moves a bar or a window by itself.
#pragma once

#include <optional>

#include "kit/key_event.h"

namespace kit {

// What one of Home, End, PgUp and PgDn does. The entry on the top slot becomes `by` counted from
// entry 1 (kStart: entry 1 + by), from the one there now (kShown) or from the entry count
// (kCount); the bar goes to the top slot, stays in its slot, or goes to the bottom slot.
struct ListJump {
  enum class From { kStart, kShown, kCount };
  enum class Bar { kTop, kStays, kBottom };
  From from = From::kStart;
  int by = 0;
  Bar bar = Bar::kTop;
};

struct ListOptions {
  int firstRow = 0;  // the screen row of the top slot
  int rows = 1;      // slots in the window
  int rowStep = 1;   // screen rows from one slot to the next (2 in the menus of LVMENU)

  // Up on the first entry goes to the last one and Down on the last to the first.
  bool wrap = false;
  // Up on the top slot and Down on the bottom one move the window by one entry; without it the
  // bar stops there.
  bool scrollAtEnds = true;
  // After Up or Down the bar is kept on a listed entry as the window stands after the move,
  // before the window is brought back within the list (the order of the file and field windows
  // of the definition list editor): Down on the last entry of a full window then leaves the bar
  // on the entry before it.
  bool limitBarBeforeClamp = false;
  // The top entry may stand on any entry of the list, so that a page key can show a short last
  // page; only a top entry beyond the end goes back to the last full window.
  bool partialLastPage = false;
  // The window stands only on whole pages of `rows` entries: its top entry is 1, 1 + rows,
  // 1 + 2 * rows and so on, and a jump beyond the last page stops on it, short as it may be.
  bool wholePages = false;

  // What Up and Down do: move the bar, go a page back and on as PgUp and PgDn do, or nothing,
  // when they are not this list's keys.
  enum class Arrows { kBar, kPage, kNone };
  Arrows arrows = Arrows::kBar;

  // The page keys; a key without a jump is not one of this list's keys.
  std::optional<ListJump> home;
  std::optional<ListJump> end;
  std::optional<ListJump> pgUp;
  std::optional<ListJump> pgDn;
};

// A list of `rows` rows from firstRow, scrolling at its ends: Home shows the first entry, End the
// last full window, PgUp and PgDn move `page` entries back and forward, each with the bar on top.
ListOptions ScrollingList(int firstRow, int rows, int page);

// A menu whose `count` items all show, rowStep rows apart: the bar wraps round at the ends, and
// the page keys are not the menu's.
ListOptions MenuList(int firstRow, int count, int rowStep);

class ListWindow {
 public:
  explicit ListWindow(const ListOptions& options) : options_(options) {}

  const ListOptions& Options() const { return options_; }

  int First() const { return first_; }  // the entry on the top slot, from 1
  int Slot() const { return slot_; }    // the bar's slot, from 0
  int UnderBar() const { return first_ + slot_; }
  int BarRow() const { return RowOfSlot(slot_); }
  int RowOfSlot(int slot) const { return options_.firstRow + slot * options_.rowStep; }

  // Sets the position as it is (Clamp brings it within a list).
  void Place(int first, int slot) {
    first_ = first;
    slot_ = slot;
  }

  // The bar onto `entry` (1..count); the window moves only when the entry is not shown, and
  // then so that it stands on the top slot as far as the list allows.
  void PutBarOn(int entry, int count);

  // Acts on a movement key of this list over a list of `count` entries and leaves the position
  // within it; false for any other key, which changes nothing.
  bool Apply(KeyEvent key, int count);

  // Whether `key` moves the window where the bar stands now: a page key of this list, or Up on
  // the top slot and Down on the bottom one of a list that scrolls at its ends; true even where
  // the end of the list keeps the window as it is. For a screen that repaints its rows whenever
  // the window is moved: it asks before Apply.
  bool MovesWindow(KeyEvent key) const;

  // Brings the window within a list of `count` entries: the top entry from 1 to count - rows + 1
  // (1 when the list is shorter than the window; as partialLastPage and wholePages allow), the
  // bar on a listed entry (the top slot when there is none).
  void Clamp(int count);

 private:
  void Step(int direction, int count);
  void Jump(const ListJump& jump, int count);
  // The page jump a key stands for, when it is one of the page keys (Up and Down are when they
  // page); nullptr for any other key.
  const std::optional<ListJump>* PageJumpOf(KeyEvent key) const;
  bool ArrowsMoveTheBar() const { return options_.arrows == ListOptions::Arrows::kBar; }

  ListOptions options_;
  int first_ = 1;
  int slot_ = 0;
};

}  // namespace kit
