// The help screens of LVMENU, LVDEF and LVPROG: page p of "HELP.LES" (help_file.h), shown in a
// pop-up at the top left of the work area until a key.
#pragma once

namespace kit {

// The start-up test of the three programs: opens "HELP.LES" and keeps it open. When it cannot
// be opened, shows "HELP FILE MISSING" (the user acknowledges it) and returns false; the
// program then ends at once.
bool OpenHelpFile();

// Shows help page `page` over the screen and waits for a key; afterwards rows 1..11, columns
// 1..61 are exactly as before. The caller repaints its bar and prompt.
void ShowHelp(int page);

}  // namespace kit
