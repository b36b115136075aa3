// The one start-up of every program of the system (LVMENU, LVDEF, LVPROG, LVRUN), in this order:
//
//   1. PAR1, for the programs that take it: from the command line, or asked on the console;
//   2. the program's role in the data directory (records/locks.h), held to its end: LVRUN shares
//   the
//      directory with other runs, LVDEF and LVPROG need it alone, LVMENU holds nothing. A role
//      that others' work stands against is refused: the program tells so on its frame
//      ("OTHER USERS ARE WORKING IN THIS DIRECTORY  "), waits for a key and ends with
//      kStatusInUse, having changed nothing;
//   3. the program's own look before anything is shown (LVRUN's programs file), which may end
//      it at once, silently;
//   4. SLORVEN, for the programs that only read it: a missing one ends the program at once,
//      silently, before anything is painted; one that exists but cannot be read is shown as a
//      failure once the console is up, and left alone;
//   5. the console;
//   6. "HELP.LES", for the programs with help: missing, it is "HELP FILE MISSING" and the end;
//   7. SLORVEN for LVMENU: read, and created when missing (or written as its one record when it
//      holds another length); one that exists but cannot be read, or cannot be written, is shown
//      and the program ends without touching it;
//   8. a change of the program designer that a kill cut short is finished (LVDEF, LVPROG, LVRUN):
//      that needs the directory alone, so a run that finds one takes its role alone for the
//      start-up and shares it from here on; the frame, with the company name as its title;
//   9. the program's body, whose result is the exit status.
// No exception leaves a program: one that reaches the top ends the console (the terminal is
// given back), is shown on the prompt line and on the standard error, and the program ends
// with kStatusFailed. Exit statuses are those of kit/chain.h.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "records/settings.h"

namespace start {

// What the program holds in the data directory while it runs (records/locks.h).
enum class Role {
  kNone,    // LVMENU: its user only sits in it (its settings maintenance takes the role itself)
  kShared,  // LVRUN: any number at once
  kAlone,   // LVDEF, LVPROG: they change what every run relies on
};

enum class SettingsUse {
  kReadOnly,       // LVDEF, LVPROG, LVRUN: must exist; LVDEF writes it back itself
  kLoadAndCreate,  // LVMENU: created when missing, written back at once
};

struct Program {
  const char* name = "";
  Role role = Role::kShared;
  bool takesParameter = false;  // PAR1
  bool usesHelp = false;        // needs "HELP.LES"
  SettingsUse settings = SettingsUse::kReadOnly;
  // Finishes a program designer's change that a kill cut short (records/program_changes.h):
  // the programs that read the programs, their files or the usage counts.
  bool finishesProgramChanges = false;
  // Refuses a PAR1 the program defines nothing for (a message on the standard error, before
  // anything is shown): the exit status, or nothing to go on.
  std::function<std::optional<int>(int16_t par1)> checkParameter;
  // Step 3: the exit status to end with at once, or nothing to go on.
  std::function<std::optional<int>()> beforeSettings;
};

// What the start-up hands to the body.
struct Started {
  int16_t par1 = 0;
  records::SettingsRecord settings;
};

// Runs the start-up and then the body; returns the exit status for main.
int RunProgram(const Program& program, int argc, char** argv,
               const std::function<int(Started&)>& body);

// Messages of the start-up, in the system's style.
extern const char kSettingsUnreadable[];  // "SLORVEN CANNOT BE READ  "
extern const char kSettingsUnwritable[];  // "SLORVEN CANNOT BE WRITTEN  "

// What a failure that reached the top shows on the prompt line; exposed for tests.
std::string FailureMessage(const std::exception_ptr& failure);

}  // namespace start
