// The maintenance menu ("C. LORVEN MAINTENACE"): the company name, the printer name and the
// eleven printer control codes. They are what every run relies on, so the menu needs the data
// directory alone: while others work there it is refused (told, and the main menu goes on). It
// works on SLORVEN as it is on the disk now, another user's change since LVMENU started
// included, and writes it back when the user leaves the menu, only when something changed.
#pragma once

#include "menu/menu_state.h"

namespace menu {

// Runs the maintenance menu until ESC. False when settings changed there could not be written
// (told; SLORVEN keeps what it held, and so does state).
bool MaintenanceMenu(MenuState& state);

}  // namespace menu
