// The opening notice, the main menu and the programming menu. Each choice but the maintenance
// menu ends LVMENU with a marker file for the driver.
#pragma once

#include <string>

#include "menu/menu_state.h"

namespace menu {

void OpeningNotice();

// Runs the main menu (or, when startInProgramming, the programming menu first) until a choice
// that needs another program, or ESC; returns the marker to leave: "DP", "DD", "DR", "DS",
// "DG", "DW", or "DE" after the closing message has been shown. Settings that the maintenance
// menu could not write set state.settingsUnsaved.
std::string RunMenus(MenuState& state, bool startInProgramming);

}  // namespace menu
