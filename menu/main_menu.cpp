#include "menu/main_menu.h"

#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "menu/bar_menu.h"
#include "menu/maintenance.h"

namespace menu {

std::string CompanyName(const MenuState& state) { return state.settings.companyName.text(); }

namespace {

void DrawMainMenu(const MenuState& state) {
  kit::FrameScreen(CompanyName(state), 0x1F);
  kit::DrawBox(25, 55, 6, 14, kit::kDoubleLine, 0x1E);
  kit::WriteLine(8, 30, 0x1F, "A. APPLICATIONS");
  kit::WriteLine(10, 30, 0x1F, "B. PROGRAMMING");
  kit::WriteLine(12, 30, 0x1F, "C. LORVEN MAINTENACE");
}

void DrawProgrammingMenu() {
  kit::FillArea(1, 78, 1, 21, ' ');
  kit::FillArea(0, 0, 2, 2, 0xBA);
  kit::FillArea(79, 79, 2, 21, 0xBA);
  kit::DrawBox(25, 55, 5, 17, kit::kDoubleLine, 0x1E);
  kit::WriteLine(7, 30, 0x1F, "A. DATA FILES");
  kit::WriteLine(9, 30, 0x1F, "B. REPORTS FORM");
  kit::WriteLine(11, 30, 0x1F, "C. DATA ENTRY SCREENS");
  kit::WriteLine(13, 30, 0x1F, "D. CHARTS");
  kit::WriteLine(15, 30, 0x1F, "E. PROGRAMS MAINTENANCE");
  kit::DrawBox(30, 50, 1, 3, kit::kSingleLine, 0x1D);
  kit::WriteLine(2, 35, 0x1B, "PROGRAMMING");
}

// Returns the marker of the chosen designer, or "" after ESC (back to the main menu).
std::string ProgrammingMenu(MenuState& state) {
  DrawProgrammingMenu();
  const char choice = RunBarMenu(BarMenu{7, 5, 26, 54, 28, 62}, state.programmingBar);
  switch (choice) {
    case 'A': return "DD";
    case 'B': return "DR";
    case 'C': return "DS";
    case 'D': return "DG";
    case 'E': return "DW";
    default: return "";
  }
}

void ClosingMessage() {
  kit::FillArea(1, 78, 1, 21, ' ');
  kit::WriteLine(10, 10, 0x1F, "To come back to Lorven : LORVEN [ENTER]");
}

}  // namespace

void OpeningNotice() {
  kit::FrameScreen("TOVA SOFTWARE", 0x1F);
  kit::DrawBox(18, 61, 6, 15, kit::kDoubleLine, 0x1D);
  kit::WriteLine(8, 34, 0x1B, "L O R V E N");
  kit::WriteLine(10, 20, 0x1F, "Data files, data entry screens, reports");
  kit::WriteLine(11, 24, 0x1F, "and charts, without programming.");
  kit::WriteLine(13, 33, 0x1E, "TOVA SOFTWARE");
  kit::ShowError("");
}

std::string RunMenus(MenuState& state, bool startInProgramming) {
  bool programming = startInProgramming;
  for (;;) {
    if (programming) {
      const std::string marker = ProgrammingMenu(state);
      if (!marker.empty()) return marker;
      programming = false;
    }
    DrawMainMenu(state);
    const char choice = RunBarMenu(BarMenu{8, 3, 26, 54, 31, 61}, state.mainBar);
    if (choice == kit::kEscape) {
      ClosingMessage();
      return "DE";
    }
    state.maintenanceBar = 9;
    state.programmingBar = 7;
    state.mainBar = 8 + 2 * (choice - 'A');
    if (choice == 'A') return "DP";
    if (choice == 'B') {
      programming = true;
    } else {
      MaintenanceMenu(state);
    }
  }
}

}  // namespace menu
