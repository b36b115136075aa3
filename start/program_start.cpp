#include "start/program_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "kit/attributes.h"
#include "kit/chain.h"
#include "kit/console.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/messages.h"
#include "kit/program_parameter.h"
#include "kit/terminal_backend.h"
#include "records/locks.h"
#include "records/program_changes.h"
#include "records/record_file.h"
#include "records/scratch_files.h"

namespace start {

const char kSettingsUnreadable[] = "SLORVEN CANNOT BE READ  ";
const char kSettingsUnwritable[] = "SLORVEN CANNOT BE WRITTEN  ";

namespace {

const char* gProgramName = "LORVEN";

// An exception thrown where none can be caught (a destructor, a noexcept function): the terminal
// is given back before the program goes.
[[noreturn]] void OnTerminate() {
  kit::RestoreTerminal();
  const std::string text = std::string(gProgramName) + ": ended by an unexpected error\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
  _exit(kit::kStatusFailed);
}

int EndInFailure(const std::exception_ptr& failure) {
  const std::string message = FailureMessage(failure);
  if (kit::ConsoleStarted()) {
    // Memory may still be short; the message is worth a try, the terminal must come back.
    try {
      kit::ShowError(message);
    } catch (...) {
    }
    kit::EndConsole();
  }
  std::fprintf(stderr, "%s: %s\n", gProgramName, message.c_str());
  return kit::kStatusFailed;
}

// The role that the program holds to its end (records/locks.h).
struct HeldRole {
  std::optional<records::Lock> lock;  // nothing when others' work stands against it
  bool finishing = false;  // held alone until a change of the program designer is finished
};

// A run that finds a change of the program designer to finish takes its role alone until it is
// finished (FinishProgramChange), since that change is what every run relies on.
HeldRole TakeRole(const Program& program) {
  if (program.role == Role::kNone) return {records::Lock{}};
  HeldRole role{records::TakeRole(program.role == Role::kAlone)};
  // Looked at under the role: nobody can leave a change to finish while it is held.
  if (!role.lock || program.role == Role::kAlone || !program.finishesProgramChanges ||
      !records::ProgramChangePending()) {
    return role;
  }
  role.lock.reset();
  return {records::TakeRole(true), true};
}

// Told on the program's frame; the program ends having changed nothing.
int Refused(const Program& program) {
  kit::StartConsole(program.name);
  const std::optional<records::SettingsRecord> settings = records::ReadSettings();
  kit::FrameScreen((settings ? *settings : records::DefaultSettings()).companyName.text(),
                   kit::attr::kText);
  kit::ShowError(records::kOthersWorking);
  return kit::kStatusInUse;
}

// Finishes a change of the program designer that a kill cut short; a run that took its role
// alone for it shares the directory again. The exit status to end with, or nothing to go on.
std::optional<int> FinishProgramChange(HeldRole& role) {
  if (!records::RecoverProgramChange()) {
    kit::ShowError(std::string(records::kJournalName) + " CANNOT BE APPLIED  ");
    return kit::kStatusFailed;
  }
  if (!role.finishing) return std::nullopt;
  role.lock.reset();
  role = {records::TakeRole(false)};
  if (role.lock) return std::nullopt;
  kit::ShowError(records::kOthersWorking);
  return kit::kStatusInUse;
}

int Run(const Program& program, Started& started, const std::function<int(Started&)>& body,
        HeldRole& role) {
  if (program.beforeSettings) {
    if (const std::optional<int> status = program.beforeSettings()) return *status;
  }
  bool unreadable = false;
  if (program.settings == SettingsUse::kReadOnly) {
    if (const std::optional<records::SettingsRecord> read = records::ReadSettings()) {
      started.settings = *read;
    } else if (!records::FileExists(records::kSettingsFileName)) {
      return kit::kStatusDone;  // the system is not set up here: nothing is shown
    } else {
      unreadable = true;
    }
  }

  kit::StartConsole(program.name);
  if (unreadable) {
    kit::ShowError(kSettingsUnreadable);
    return kit::kStatusFailed;
  }
  if (program.usesHelp && !kit::OpenHelpFile()) return kit::kStatusFailed;
  if (program.settings == SettingsUse::kLoadAndCreate) {
    const records::LoadedSettings loaded = records::LoadSettings();
    if (loaded.unreadable || !loaded.saved) {
      // The file is left as it is: the user's company name, codes and counter are kept.
      kit::ShowError(loaded.unreadable ? kSettingsUnreadable : kSettingsUnwritable);
      return kit::kStatusFailed;
    }
    started.settings = loaded.record;
  }
  // A save or delete of a program cut short by a kill is finished before any program reads the
  // programs, their files or the usage counts.
  if (program.finishesProgramChanges) {
    if (const std::optional<int> status = FinishProgramChange(role)) return *status;
  }
  kit::FrameScreen(started.settings.companyName.text(), kit::attr::kText);
  return body(started);
}

}  // namespace

std::string FailureMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "NOT ENOUGH MEMORY  ";
  } catch (const std::exception& e) {
    // The cause, cut so that the message fits the prompt line.
    static constexpr std::string_view kUnexpected = "UNEXPECTED ERROR: ";
    std::string what =
        std::string(e.what()).substr(0, kit::kLongestMessage - kUnexpected.size() - 2);
    // The text reaches the terminal: no byte of it may act there.
    for (char& c : what) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return std::string(kUnexpected) + what + "  ";
  } catch (...) {
    return "UNEXPECTED ERROR  ";
  }
}

int RunProgram(const Program& program, int argc, char** argv,
               const std::function<int(Started&)>& body) {
  gProgramName = program.name;
  std::set_terminate(OnTerminate);
  // A long pass ended by Ctrl-C or termination takes its scratch file with it (the terminal back
  // end, once started, does the same in its own handlers).
  records::RemoveScratchFilesOnEndingSignals();
  Started started;
  if (program.takesParameter) {
    started.par1 = kit::ReadPar1(argc, argv);
    if (program.checkParameter) {
      if (const std::optional<int> status = program.checkParameter(started.par1)) return *status;
    }
  }
  // Held to the end of the process.
  static HeldRole role;
  role = TakeRole(program);
  try {
    if (!role.lock) return Refused(program);
    return Run(program, started, body, role);
  } catch (...) {
    return EndInFailure(std::current_exception());
  }
}

}  // namespace start
