// The list widget: how each movement key changes the window and the bar, for the lists, windows
// and menus the programs set up, at the ends of their lists and beyond.
#include "kit/list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/key_codes.h"

namespace {

using kit::KeyEvent;
using kit::ListJump;
using kit::ListOptions;

struct Position {
  int first;
  int slot;
};

// The designers' lists: 19 rows from row 3, a page of 19.
ListOptions Lists() { return kit::ScrollingList(3, 19, 19); }

// The file and field windows of the definition list editor: 7 rows from row 15.
ListOptions FileWindow() {
  ListOptions o = kit::ScrollingList(15, 7, 7);
  o.limitBarBeforeClamp = true;
  return o;
}

// The menus of LVMENU: three items two rows apart from row 8.
ListOptions MainMenu() { return kit::MenuList(8, 3, 2); }

// A window whose bar stops at its ends (the definition pickers of the program designer).
ListOptions Picker() {
  ListOptions o = kit::ScrollingList(9, 13, 13);
  o.scrollAtEnds = false;
  o.partialLastPage = true;
  return o;
}

// A menu whose Home and End go to its first and last item.
ListOptions MenuWithEnds() {
  ListOptions o = kit::MenuList(9, 4, 1);
  o.home = ListJump{ListJump::From::kStart, 0, ListJump::Bar::kTop};
  o.end = ListJump{ListJump::From::kCount, -3, ListJump::Bar::kBottom};
  return o;
}

// Page keys that move the other way, and one measured from the end of the list.
ListOptions Reversed() {
  ListOptions o = kit::ScrollingList(3, 19, 19);
  o.pgUp = ListJump{ListJump::From::kShown, 21};
  o.end = ListJump{ListJump::From::kShown, -21};
  o.pgDn = ListJump{ListJump::From::kCount, -20};
  return o;
}

// A browse of a line screen: 18 rows, End a page on and PgDn to the last full page; Up and Down
// are not its keys.
ListOptions Browse() {
  ListOptions o = kit::ScrollingList(4, 18, 18);
  o.end = ListJump{ListJump::From::kShown, 18};
  o.pgDn = ListJump{ListJump::From::kCount, -17};
  o.arrows = ListOptions::Arrows::kNone;
  return o;
}

// Pages of 23 lines that Up and Down turn as PgUp and PgDn do; End shows the last page.
ListOptions Pages() {
  ListOptions o = kit::ScrollingList(0, 23, 23);
  o.end = ListJump{ListJump::From::kCount, 0};
  o.arrows = ListOptions::Arrows::kPage;
  o.wholePages = true;
  return o;
}

const KeyEvent kUp = KeyEvent::Scan(kit::kUp);
const KeyEvent kDown = KeyEvent::Scan(kit::kDown);
const KeyEvent kHome = KeyEvent::Scan(kit::kHome);
const KeyEvent kEnd = KeyEvent::Scan(kit::kEnd);
const KeyEvent kPgUp = KeyEvent::Scan(kit::kPgUp);
const KeyEvent kPgDn = KeyEvent::Scan(kit::kPgDn);

TEST(ListWindow, MovementKeys) {
  struct Case {
    const char* name;
    ListOptions options;
    int count;
    Position before;
    KeyEvent key;
    bool taken;
    Position after;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"Down moves the bar", Lists(), 25, {1, 0}, kDown, true, {1, 1}},
      {"Down on the bottom row scrolls", Lists(), 25, {1, 18}, kDown, true, {2, 18}},
      {"Down on the last entry stays", Lists(), 25, {7, 18}, kDown, true, {7, 18}},
      {"Down on the last of a short list stays", Lists(), 5, {1, 4}, kDown, true, {1, 4}},
      {"Up on the top row scrolls", Lists(), 25, {5, 0}, kUp, true, {4, 0}},
      {"Up on the first entry stays", Lists(), 25, {1, 0}, kUp, true, {1, 0}},
      {"Home", Lists(), 25, {5, 3}, kHome, true, {1, 0}},
      {"End shows the last full window", Lists(), 25, {1, 3}, kEnd, true, {7, 0}},
      {"End of a short list", Lists(), 5, {1, 3}, kEnd, true, {1, 0}},
      {"PgUp", Lists(), 60, {30, 5}, kPgUp, true, {11, 0}},
      {"PgUp stops at the start", Lists(), 25, {5, 5}, kPgUp, true, {1, 0}},
      {"PgDn", Lists(), 60, {1, 5}, kPgDn, true, {20, 0}},
      {"PgDn stops at the last window", Lists(), 25, {1, 5}, kPgDn, true, {7, 0}},
      {"the field list's End", Lists(), 100, {1, 0}, kEnd, true, {82, 0}},
      {"Down on the last entry of a full window leaves the bar on the one before", FileWindow(),
       10, {4, 6}, kDown, true, {4, 5}},
      {"Down on the bottom row of a longer window scrolls", FileWindow(), 10, {1, 6}, kDown,
       true, {2, 6}},
      {"Down in a short window stays on its last entry", FileWindow(), 3, {1, 2}, kDown, true,
       {1, 2}},
      {"Up on the first entry of a window", FileWindow(), 10, {1, 0}, kUp, true, {1, 0}},
      {"a menu's Down", MainMenu(), 3, {1, 0}, kDown, true, {1, 1}},
      {"a menu's Up wraps to the last item", MainMenu(), 3, {1, 0}, kUp, true, {1, 2}},
      {"a menu's Down wraps to the first item", MainMenu(), 3, {1, 2}, kDown, true, {1, 0}},
      {"a menu has no page keys", MainMenu(), 3, {1, 1}, kHome, false, {1, 1}},
      {"a menu's End", MenuWithEnds(), 4, {1, 1}, kEnd, true, {1, 3}},
      {"a menu's Home", MenuWithEnds(), 4, {1, 2}, kHome, true, {1, 0}},
      {"a picker's bar stops on the top row", Picker(), 30, {5, 0}, kUp, true, {5, 0}},
      {"a picker's bar stops on the bottom row", Picker(), 30, {1, 12}, kDown, true, {1, 12}},
      {"a picker's bar stops on its last entry", Picker(), 5, {1, 4}, kDown, true, {1, 4}},
      {"a picker's PgDn lists 14..26 of 30", Picker(), 30, {1, 3}, kPgDn, true, {14, 0}},
      {"and then the short last page 27..30", Picker(), 30, {14, 0}, kPgDn, true, {27, 0}},
      {"past the end it shows the last full page", Picker(), 30, {27, 2}, kPgDn, true, {18, 0}},
      {"its End lists 18..30", Picker(), 30, {1, 5}, kEnd, true, {18, 0}},
      {"on a short last page the bar stops on its last entry", Picker(), 30, {27, 3}, kDown,
       true, {27, 3}},
      {"a PgUp that goes forward", Reversed(), 40, {1, 4}, kPgUp, true, {22, 0}},
      {"an End that goes back", Reversed(), 40, {22, 0}, kEnd, true, {1, 0}},
      {"a PgDn from the end of the list", Reversed(), 40, {1, 0}, kPgDn, true, {20, 0}},
      {"a browse's End goes a page on", Browse(), 40, {1, 0}, kEnd, true, {19, 0}},
      {"and stops at the last full page", Browse(), 40, {19, 0}, kEnd, true, {23, 0}},
      {"a browse's PgDn shows the last full page", Browse(), 40, {5, 0}, kPgDn, true, {23, 0}},
      {"a browse's PgUp", Browse(), 40, {23, 0}, kPgUp, true, {5, 0}},
      {"a browse's End of a short list", Browse(), 5, {1, 0}, kEnd, true, {1, 0}},
      {"Up is not a browse's key", Browse(), 40, {5, 0}, kUp, false, {5, 0}},
      {"nor Down", Browse(), 40, {5, 0}, kDown, false, {5, 0}},
      {"Down turns a page", Pages(), 105, {1, 0}, kDown, true, {24, 0}},
      {"Up turns one back", Pages(), 105, {24, 0}, kUp, true, {1, 0}},
      {"Up on the first page stays", Pages(), 105, {1, 0}, kUp, true, {1, 0}},
      {"PgDn on the short last page stays", Pages(), 105, {93, 0}, kPgDn, true, {93, 0}},
      {"and Down", Pages(), 105, {93, 0}, kDown, true, {93, 0}},
      {"End shows the short last page", Pages(), 105, {1, 0}, kEnd, true, {93, 0}},
      {"End of pages that fill up exactly", Pages(), 46, {1, 0}, kEnd, true, {24, 0}},
      {"and PgDn on their last one", Pages(), 46, {24, 0}, kPgDn, true, {24, 0}},
      {"a window between pages goes to the page it is on", Pages(), 105, {30, 0}, kPgUp, true,
       {1, 0}},
      {"End of no lines", Pages(), 0, {1, 0}, kEnd, true, {1, 0}},
      {"Left is not a key of the pages", Pages(), 105, {24, 0}, KeyEvent::Scan(kit::kLeft),
       false, {24, 0}},
      {"a character is not a movement key", Lists(), 25, {1, 1}, KeyEvent::Char('A'), false,
       {1, 1}},
      {"nor ENTER", Lists(), 25, {1, 1}, KeyEvent::Char(13), false, {1, 1}},
      {"nor another extended key", Lists(), 25, {1, 1}, KeyEvent::Scan(kit::kF9), false, {1, 1}},
      {"nor a character with a scan code's value", Lists(), 25, {1, 1},
       KeyEvent::Char(kit::kDown), false, {1, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::ListWindow list(c.options);
    list.Place(c.before.first, c.before.slot);
    EXPECT_EQ(list.Apply(c.key, c.count), c.taken);
    EXPECT_EQ(list.First(), c.after.first);
    EXPECT_EQ(list.Slot(), c.after.slot);
  }
}

TEST(ListWindow, ClampKeepsTheBarOnAListedEntry) {
  struct Case {
    const char* name;
    int count;
    Position before;
    Position after;
  };
  const std::vector<Case> cases = {
      {"a list that shrank under the bar", 3, {1, 10}, {1, 2}},
      {"a window beyond the end comes back", 25, {20, 0}, {7, 0}},
      {"and the bar with it", 25, {20, 18}, {7, 18}},
      {"a first entry below 1", 25, {-4, 2}, {1, 2}},
      {"an empty list", 0, {3, 5}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::ListWindow list(Lists());
    list.Place(c.before.first, c.before.slot);
    list.Clamp(c.count);
    EXPECT_EQ(list.First(), c.after.first);
    EXPECT_EQ(list.Slot(), c.after.slot);
  }
}

// A screen that repaints its rows when the window moves asks before the key acts.
TEST(ListWindow, MovesWindowNamesTheKeysThatMoveIt) {
  struct Case {
    const char* name;
    ListOptions options;
    Position at;
    KeyEvent key;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"Up on the top slot", Lists(), {5, 0}, kUp, true},
      {"even on the first entry", Lists(), {1, 0}, kUp, true},
      {"Up below it", Lists(), {5, 3}, kUp, false},
      {"Down on the bottom slot", Lists(), {5, 18}, kDown, true},
      {"Down above it", Lists(), {1, 4}, kDown, false},
      {"every page key", Lists(), {1, 4}, kPgDn, true},
      {"even where the window stays", Lists(), {1, 0}, kHome, true},
      {"not a bar that stops at the ends", Picker(), {5, 0}, kUp, false},
      {"nor a key the list has not", MainMenu(), {1, 0}, kEnd, false},
      {"nor Up that is no key of the list", Browse(), {5, 0}, kUp, false},
      {"but Down that turns a page", Pages(), {1, 0}, kDown, true},
      {"nor a character", Lists(), {5, 0}, KeyEvent::Char('A'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::ListWindow list(c.options);
    list.Place(c.at.first, c.at.slot);
    EXPECT_EQ(list.MovesWindow(c.key), c.moves);
  }
}

TEST(ListWindow, PutBarOnAnEntryAndItsRow) {
  kit::ListWindow list(Lists());
  list.PutBarOn(5, 100);  // shown: only the bar moves
  EXPECT_EQ(list.First(), 1);
  EXPECT_EQ(list.BarRow(), 7);
  list.PutBarOn(40, 100);  // not shown: the window comes to it
  EXPECT_EQ(list.First(), 40);
  EXPECT_EQ(list.UnderBar(), 40);
  EXPECT_EQ(list.BarRow(), 3);
  list.PutBarOn(95, 100);  // as far as the list allows
  EXPECT_EQ(list.First(), 82);
  EXPECT_EQ(list.UnderBar(), 95);

  kit::ListWindow menu(MainMenu());
  menu.PutBarOn(3, 3);
  EXPECT_EQ(menu.BarRow(), 12);  // items two rows apart
}

}  // namespace
