// The help screens of LVMENU, LVDEF and LVPROG: page p is record p of "HELP.LES" (620 bytes,
// ten lines of LSTRING(61)), shown in a pop-up at the top left of the work area until a key.
#pragma once

namespace menu {

constexpr int kHelpRecordLength = 620;

// The start-up test of the three programs: opens "HELP.LES" and keeps it open. When it cannot
// be opened, shows "HELP FILE MISSING" (the user acknowledges it) and returns false; the
// program then ends at once.
bool OpenHelpFile();

// Shows help page `page` over the screen and waits for a key; afterwards rows 1..11, columns
// 1..61 are exactly as before. The caller repaints its bar and prompt.
void ShowHelp(int page);

}  // namespace menu
