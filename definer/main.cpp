// LVDEF: the definitions designer. PAR1 chooses what it designs: 1 report forms, 2 data-entry
// screens, 3 charts, 4 data files.
#include <cstdio>
#include <optional>
#include <string>

#include "definer/data_file_editor.h"
#include "definer/definition_list.h"
#include "kit/chain.h"
#include "kit/messages.h"
#include "records/definitions_file.h"
#include "records/dictionary.h"
#include "records/settings.h"
#include "start/program_start.h"

namespace {

std::optional<int> CheckDesigner(int16_t par1) {
  if (par1 == kit::kDesignDataFiles || records::KindForParameter(par1) != nullptr) {
    return std::nullopt;
  }
  std::fprintf(stderr,
               "LVDEF: PAR1 must be 1 (report forms), 2 (screens), 3 (charts) or 4 (data "
               "files), not %d.\n",
               par1);
  return kit::kStatusUsage;
}

// SLORVEN as the designer leaves it; a write that fails is told (the file keeps what it held).
int SaveSettings(const records::SettingsRecord& settings, int status) {
  if (records::SaveSettings(settings)) return status;
  kit::ShowError(start::kSettingsUnwritable);
  return kit::kStatusFailed;
}

int RunDesigner(start::Started& started) {
  records::SettingsRecord& settings = started.settings;
  std::optional<records::Dictionary> dictionary = records::OpenDictionary();
  if (!dictionary) {
    kit::ShowError("FLORVEN CANNOT BE OPENED");
    return kit::kStatusFailed;
  }

  if (started.par1 == kit::kDesignDataFiles) {
    definer::RunDataFileEditor(*dictionary, settings);
    // SLORVEN was written as each number was handed out and is otherwise left as it is; only a
    // write that failed is made good here.
    if (records::ReadSettings() == settings) return kit::kStatusDone;
    return SaveSettings(settings, kit::kStatusDone);
  }
  if (dictionary->Count() == 0) {
    // The other designers need a data file to refer to; their file is not even created.
    kit::ShowError("DATA FILES NOT SET");
    return kit::kStatusDone;
  }
  const records::DefinitionKind& kind = *records::KindForParameter(started.par1);
  int status = kit::kStatusDone;
  if (!definer::RunDefinitionEditor(kind, *dictionary)) {
    kit::ShowError(std::string(kind.fileName) + " CANNOT BE OPENED");
    status = kit::kStatusFailed;
  }
  // The report, screen and chart designers write the settings back as SLORVEN's only record.
  return SaveSettings(settings, status);
}

}  // namespace

int main(int argc, char** argv) {
  start::Program program;
  program.name = "LVDEF";
  program.role = start::Role::kAlone;
  program.takesParameter = true;
  program.usesHelp = true;
  program.checkParameter = CheckDesigner;
  program.finishesProgramChanges = true;
  return start::RunProgram(program, argc, argv, RunDesigner);
}
