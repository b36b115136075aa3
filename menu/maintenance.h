// The maintenance menu ("C. LORVEN MAINTENACE"): the company name, the printer name and the
// eleven printer control codes. Changes stay in memory; LVMENU saves them when it ends.
#pragma once

#include "menu/menu_state.h"

namespace menu {

// Runs the maintenance menu until ESC.
void MaintenanceMenu(MenuState& state);

}  // namespace menu
