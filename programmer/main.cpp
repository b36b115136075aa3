// LVPROG: the program designer. It takes no arguments.
#include <optional>
#include <string>

#include "kit/chain.h"
#include "kit/messages.h"
#include "programmer/definition_files.h"
#include "programmer/designer.h"
#include "programmer/program_store.h"
#include "records/record_file.h"
#include "start/program_start.h"

int main(int argc, char** argv) {
  start::Program program;
  program.name = "LVPROG";
  program.role = start::Role::kAlone;
  program.usesHelp = true;
  program.finishesProgramChanges = true;
  return start::RunProgram(program, argc, argv, [](start::Started& started) {
    // Without FLORVEN there is nothing to build programs from: end without a word.
    std::optional<programmer::DefinitionFiles> definitions = programmer::DefinitionFiles::Open();
    if (!definitions) {
      if (!records::FileExists("FLORVEN")) return kit::kStatusDone;
      kit::ShowError("DEFINITION FILES CANNOT BE OPENED  ");
      return kit::kStatusFailed;
    }
    std::optional<programmer::ProgramStore> store = programmer::ProgramStore::Open();
    if (!store) {
      kit::ShowError("PLORVEN CANNOT BE OPENED  ");
      return kit::kStatusFailed;
    }
    programmer::Designer designer(started.settings, std::move(*definitions), std::move(*store));
    designer.Run();
    return kit::kStatusDone;
  });
}
