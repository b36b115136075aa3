// LVMENU: the entrance to the system and the place the user comes back to between tasks.
#include "kit/console.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/program_parameter.h"
#include "menu/main_menu.h"
#include "menu/markers.h"
#include "menu/menu_state.h"
#include "records/settings.h"

int main(int argc, char** argv) {
  const int16_t par1 = kit::ReadPar1(argc, argv);
  kit::StartConsole("LVMENU");

  // Without help the system does not start: no marker, SLORVEN untouched.
  if (!kit::OpenHelpFile()) return 0;

  menu::MenuState state;
  state.settings = records::LoadSettings().record;
  kit::FrameScreen(menu::CompanyName(state), 0x1F);
  state.mainBar = 8;
  menu::DeleteTaskMarkers();

  const bool programming = par1 >= 1 && par1 <= 5;
  if (programming) {
    state.mainBar = 10;
    state.programmingBar = 2 * par1 + 5;
  } else if (par1 == 0) {
    menu::OpeningNotice();
  }
  const std::string marker = menu::RunMenus(state, programming);

  records::SaveSettings(state.settings);
  menu::CreateMarker(marker);
  return 0;
}
