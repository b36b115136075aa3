// LVRUN, the application runner, is not built yet: it starts as every program does and ends at
// once; the driver takes the user back to the main menu.
#include <string>

#include "kit/chain.h"
#include "kit/console.h"
#include "kit/screen.h"
#include "start/program_start.h"

int main(int argc, char** argv) {
  start::Program program;
  program.name = "LVRUN";
  program.finishesProgramChanges = true;
  return start::RunProgram(program, argc, argv, [](start::Started&) {
    // Long enough to be read on a terminal; a script does not wait.
    const std::string text = "LVRUN IS NOT BUILT YET";
    kit::WriteLine(23, 38 - static_cast<int>(text.size()) / 2, 0x1F, text);
    kit::Present();
    kit::ActiveBackend().Pause(1500);
    return kit::kStatusFailed;
  });
}
