// LVRUN from its program list to its end: the list until ESC; a program chosen there is read
// from its program file, compiled, and its items run; then the list again, with the settings
// copy read afresh from SLORVEN.
#pragma once

#include <vector>

#include "records/program_record.h"
#include "records/settings.h"
#include "runner/program_list.h"

namespace runner {

class Runner {
 public:
  // The settings as the start-up read them, the frame already painted with their company name.
  Runner(std::vector<records::ProgramRecord> programs, records::SettingsRecord settings);

  void Run();

 private:
  // Reads, compiles and runs program n; a program file that is missing or damaged is told and
  // nothing runs.
  void RunProgram(int n);

  ProgramList list_;
  records::SettingsRecord settings_;
};

// "MISSING DATA FILE : " and the program file name.
extern const char kMissingProgramFile[];

}  // namespace runner
