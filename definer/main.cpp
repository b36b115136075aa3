// LVDEF: the definitions designer. PAR1 chooses what it designs: 1 report forms, 2 data-entry
// screens, 3 charts, 4 data files.
#include <cstdio>
#include <optional>
#include <string>

#include "definer/data_file_editor.h"
#include "definer/definition_list.h"
#include "kit/console.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/messages.h"
#include "kit/program_parameter.h"
#include "records/definitions_file.h"
#include "records/dictionary.h"
#include "records/settings.h"

namespace {

constexpr int kDataFilesDesigner = 4;

}  // namespace

int main(int argc, char** argv) {
  const int16_t par1 = kit::ReadPar1(argc, argv);
  const records::DefinitionKind* kind = records::KindForParameter(par1);
  if (par1 != kDataFilesDesigner && kind == nullptr) {
    std::fprintf(stderr,
                 "LVDEF: PAR1 must be 1 (report forms), 2 (screens), 3 (charts) or 4 (data "
                 "files), not %d.\n",
                 par1);
    return 2;
  }

  // Without SLORVEN the system is not installed here: end without a word and without painting,
  // so the settings are read before the console takes the screen.
  std::optional<records::SettingsRecord> settings = records::ReadSettings();
  if (!settings) return 0;

  kit::StartConsole("LVDEF");
  if (!kit::OpenHelpFile()) return 0;
  kit::FrameScreen(settings->companyName.text(), 0x1F);

  std::optional<records::Dictionary> dictionary = records::OpenDictionary();
  if (!dictionary) {
    kit::ShowError("FLORVEN CANNOT BE OPENED");
    return 1;
  }

  if (par1 == kDataFilesDesigner) {
    definer::RunDataFileEditor(*dictionary, *settings);
    // SLORVEN was written as each number was handed out and is otherwise left as it is; only a
    // write that failed is made good here.
    if (records::ReadSettings() != settings) records::SaveSettings(*settings);
    return 0;
  }
  if (dictionary->Count() == 0) {
    // The other designers need a data file to refer to; their file is not even created.
    kit::ShowError("DATA FILES NOT SET");
    return 0;
  }
  if (!definer::RunDefinitionEditor(*kind, *dictionary)) {
    kit::ShowError(std::string(kind->fileName) + " CANNOT BE OPENED");
  }

  // The report, screen and chart designers write the settings back as SLORVEN's only record.
  records::SaveSettings(*settings);
  return 0;
}
