// LVMENU: the entrance to the system and the place the user comes back to between tasks.
#include <string>

#include "kit/chain.h"
#include "kit/messages.h"
#include "menu/main_menu.h"
#include "menu/markers.h"
#include "menu/menu_state.h"
#include "records/settings.h"
#include "start/program_start.h"

namespace {

int RunMenu(start::Started& started) {
  menu::MenuState state;
  state.settings = started.settings;
  state.mainBar = 8;
  menu::DeleteTaskMarkers();

  const int16_t par1 = started.par1;
  const bool programming = par1 >= 1 && par1 <= 5;
  if (programming) {
    state.mainBar = 10;
    state.programmingBar = 2 * par1 + 5;
  } else if (par1 == kit::kMenuFirstStart) {
    menu::OpeningNotice();
  }
  const std::string marker = menu::RunMenus(state, programming);

  // SLORVEN was written, if at all, when its user left the maintenance menu: written again here
  // it would undo another user's change since. A settings file that could not be written was
  // told, and the chosen task still runs; without its marker nothing can, so that ends the run.
  int status = state.settingsUnsaved ? kit::kStatusFailed : kit::kStatusDone;
  if (!menu::CreateMarker(marker)) {
    kit::ShowError(menu::MarkerUnwritableMessage(marker));
    status = kit::kStatusFailed;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  start::Program program;
  program.name = kit::kMenuProgram;
  program.role = start::Role::kNone;
  program.takesParameter = true;
  program.usesHelp = true;
  program.settings = start::SettingsUse::kLoadAndCreate;
  return start::RunProgram(program, argc, argv, RunMenu);
}
