#include "runner/runner.h"

#include <optional>
#include <string>
#include <utility>

#include "kit/messages.h"
#include "records/program_file.h"
#include "records/program_name.h"
#include "records/record_file.h"
#include "runner/item_loop.h"
#include "runner/program_compile.h"

namespace runner {

const char kMissingProgramFile[] = "MISSING DATA FILE : ";

Runner::Runner(std::vector<records::ProgramRecord> programs, records::SettingsRecord settings)
    : list_(std::move(programs)), settings_(std::move(settings)) {}

void Runner::Run() {
  // The start-up painted the frame with these settings' company name.
  bool framed = true;
  for (;;) {
    // A failed read keeps the settings already held. The names are compared before settings_ is
    // overwritten, since a changed company name means the painted frame no longer fits.
    if (std::optional<records::SettingsRecord> read = records::ReadSettings()) {
      framed = framed && read->companyName == settings_.companyName;
      settings_ = *read;
    }
    const std::optional<int> chosen = list_.Choose(settings_, framed);
    if (!chosen) return;
    RunProgram(*chosen);
    framed = false;
  }
}

void Runner::RunProgram(int n) {
  const std::string fileName = records::ProgramFileName(list_.Program(n).name);
  // A name that could not have a file of its own (changed by hand) names no program file.
  const bool plain =
      records::CheckProgramName(list_.Program(n).name, {}) == records::ProgramNameCheck::kFine;
  std::optional<records::ProgramContents> contents;
  if (plain) contents = records::ReadProgramFile(fileName);
  if (!contents) {
    kit::ShowError(plain && records::FileExists(fileName) ? fileName + " CANNOT BE READ  "
                                                          : kMissingProgramFile + fileName);
    return;
  }
  kit::ShowWait();
  const CompiledProgram program = CompileProgram(*contents);
  if (ProgramFault(*contents, program)) {
    kit::ShowError(DamagedProgramMessage(fileName));
    return;
  }
  records::SettingsRecord copy = settings_;
  ApplyProgramHeader(*contents, copy);
  RunItems(program, copy);
}

}  // namespace runner
