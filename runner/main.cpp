// LVRUN, the application runner. It takes no arguments.
#include <optional>
#include <utility>

#include "kit/chain.h"
#include "kit/messages.h"
#include "records/program_changes.h"
#include "records/program_record.h"
#include "records/record_file.h"
#include "records/settings.h"
#include "runner/program_list.h"
#include "runner/runner.h"
#include "start/program_start.h"

int main(int argc, char** argv) {
  start::Program program;
  program.name = "LVRUN";
  program.finishesProgramChanges = true;
  // Without programs there is nothing to run: the runner ends at once, without a word and
  // before anything is shown. A change of the program designer cut short may still bring
  // programs; it is finished first. A SLORVEN that cannot be read is told all the same.
  program.beforeSettings = []() -> std::optional<int> {
    if (records::FileExists(records::kJournalName)) return std::nullopt;
    if (records::FileExists(records::kSettingsFileName) && !records::ReadSettings()) {
      return std::nullopt;
    }
    if (!records::FileExists(records::kProgramsFileName)) return kit::kStatusDone;
    const auto programs = runner::ReadProgramsFile();
    if (programs && programs->empty()) return kit::kStatusDone;
    return std::nullopt;  // an unreadable PLORVEN is told once the console is up
  };
  return start::RunProgram(program, argc, argv, [](start::Started& started) {
    std::optional<std::vector<records::ProgramRecord>> programs = runner::ReadProgramsFile();
    if (!programs) {
      if (!records::FileExists(records::kProgramsFileName)) return kit::kStatusDone;
      kit::ShowError("PLORVEN CANNOT BE READ  ");
      return kit::kStatusFailed;
    }
    if (programs->empty()) return kit::kStatusDone;
    runner::Runner runner(std::move(*programs), std::move(started.settings));
    runner.Run();
    return kit::kStatusDone;
  });
}
