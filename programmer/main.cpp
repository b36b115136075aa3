// LVPROG: the program designer. It takes no arguments.
#include <optional>

#include "kit/attributes.h"
#include "kit/console.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/messages.h"
#include "programmer/definition_files.h"
#include "programmer/designer.h"
#include "programmer/program_store.h"
#include "records/program_changes.h"
#include "records/settings.h"

int main() {
  // Without SLORVEN or FLORVEN there is nothing to design with: end without a word.
  std::optional<records::SettingsRecord> settings = records::ReadSettings();
  if (!settings) return 0;
  kit::StartConsole("LVPROG");
  if (!kit::OpenHelpFile()) return 1;
  // A save or delete cut short by a kill is finished before anything is read.
  if (!records::RecoverProgramChange()) {
    kit::ShowError(std::string(records::kJournalName) + " CANNOT BE APPLIED  ");
    return 1;
  }
  std::optional<programmer::DefinitionFiles> definitions = programmer::DefinitionFiles::Open();
  if (!definitions) return 0;
  std::optional<programmer::ProgramStore> store = programmer::ProgramStore::Open();
  if (!store) {
    kit::ShowError("PLORVEN CANNOT BE OPENED");
    return 1;
  }
  kit::FrameScreen(settings->companyName.text(), kit::attr::kText);
  programmer::Designer designer(std::move(*settings), std::move(*definitions), std::move(*store));
  designer.Run();
  return 0;
}
