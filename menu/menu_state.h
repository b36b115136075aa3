// What LVMENU holds while it runs: the settings record (as read at its start, and as the
// maintenance menu last found and left it) and the bar positions of its menus.
#pragma once

#include "records/settings.h"

namespace menu {

struct MenuState {
  records::SettingsRecord settings;
  int mainBar = 8;               // rows 8, 10, 12
  int programmingBar = 7;        // rows 7, 9, 11, 13, 15
  int maintenanceBar = 9;        // rows 9, 11
  bool settingsUnsaved = false;  // the maintenance menu could not write its changes (told)
};

// The company name as the frame's title.
std::string CompanyName(const MenuState& state);

}  // namespace menu
