#include "menu/main_menu.h"

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/boxes.h"
#include "kit/chain.h"
#include "kit/frame.h"
#include "kit/help_pages.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "menu/bar_menu.h"
#include "menu/maintenance.h"

namespace menu {

namespace attr = kit::attr;
namespace box = kit::box;

std::string CompanyName(const MenuState& state) { return state.settings.companyName.text(); }

namespace {

const kit::Layout kMainMenu = {
    .boxes = {{{.top = 6, .left = 25, .bottom = 14, .right = 55},
               kit::kDoubleLine,
               attr::kHighlight}},
    .labels = {{8, 30, attr::kText, "A. APPLICATIONS"},
               {10, 30, attr::kText, "B. PROGRAMMING"},
               {12, 30, attr::kText, "C. LORVEN MAINTENACE"}},
};

// The side borders of the frame come back where the work area was cleared over them.
const kit::Layout kProgrammingMenu = {
    .boxes = {{{.top = 5, .left = 25, .bottom = 17, .right = 55},
               kit::kDoubleLine,
               attr::kHighlight},
              {{.top = 1, .left = 30, .bottom = 3, .right = 50}, kit::kSingleLine, attr::kLabel3}},
    .lines = {kit::Down(0, 2, 2, box::kDoubleDown), kit::Down(79, 2, 21, box::kDoubleDown)},
    .labels = {{7, 30, attr::kText, "A. DATA FILES"},
               {9, 30, attr::kText, "B. REPORTS FORM"},
               {11, 30, attr::kText, "C. DATA ENTRY SCREENS"},
               {13, 30, attr::kText, "D. CHARTS"},
               {15, 30, attr::kText, "E. PROGRAMS MAINTENANCE"},
               {2, 35, attr::kLabel1, "PROGRAMMING"}},
};

const kit::Layout kOpeningNotice = {
    .boxes = {{{.top = 6, .left = 18, .bottom = 15, .right = 61}, kit::kDoubleLine, attr::kLabel3}},
    .labels = {{8, 34, attr::kLabel1, "L O R V E N"},
               {10, 20, attr::kText, "Data files, data entry screens, reports"},
               {11, 24, attr::kText, "and charts, without programming."},
               {13, 33, attr::kHighlight, "TOVA SOFTWARE"}},
};

void DrawMainMenu(const MenuState& state) {
  kit::FrameScreen(CompanyName(state), attr::kText);
  kit::PaintLayout(kMainMenu);
}

void DrawProgrammingMenu() {
  kit::FillArea(kit::kWorkArea, ' ');
  kit::PaintLayout(kProgrammingMenu);
}

// Returns the marker of the chosen designer, or "" after ESC (back to the main menu).
std::string ProgrammingMenu(MenuState& state) {
  DrawProgrammingMenu();
  const char choice =
      RunBarMenu(BarMenu{7, 5, 26, 54, kit::help::kProgrammingMenu, 62}, state.programmingBar);
  if (choice < 'A' || choice > 'E') return "";
  return kit::ProgrammingMenuTask(choice - 'A' + 1)->marker;
}

void ClosingMessage() {
  kit::FillArea(kit::kWorkArea, ' ');
  kit::WriteLine(10, 10, attr::kText, "To come back to Lorven : LORVEN [ENTER]");
}

}  // namespace

void OpeningNotice() {
  kit::FrameScreen("TOVA SOFTWARE", attr::kText);
  kit::PaintLayout(kOpeningNotice);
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
    const char choice = RunBarMenu(BarMenu{8, 3, 26, 54, kit::help::kMainMenu, 61}, state.mainBar);
    if (choice == kit::kEscape) {
      ClosingMessage();
      return kit::kLeaveMarker;
    }
    state.maintenanceBar = 9;
    state.programmingBar = 7;
    state.mainBar = 8 + 2 * (choice - 'A');
    if (choice == 'A') return kit::kApplicationsTask.marker;
    if (choice == 'B') {
      programming = true;
    } else if (!MaintenanceMenu(state)) {
      state.settingsUnsaved = true;
    }
  }
}

}  // namespace menu
