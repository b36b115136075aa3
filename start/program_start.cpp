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
#include "kit/directory_lock.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/locks.h"
#include "kit/messages.h"
#include "kit/program_parameter.h"
#include "kit/terminal_backend.h"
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

int Run(const Program& program, Started& started, const std::function<int(Started&)>& body) {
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
  if (program.finishesProgramChanges && !records::RecoverProgramChange()) {
    kit::ShowError(std::string(records::kJournalName) + " CANNOT BE APPLIED  ");
    return kit::kStatusFailed;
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
  // Held to the end of the process; a second run in this directory is refused before it reads
  // or writes anything. Runs of applications share the directory.
  static kit::DirectoryLock lock;
  static std::optional<kit::Lock> role;
  if (std::string_view(program.name) == "LVRUN") {
    role = kit::TakeRole(false);
    if (!role) std::fprintf(stderr, "%s\n", kit::kOthersWorking);
    if (!role) return kit::kStatusInUse;
  } else if (lock = kit::DirectoryLock::Take();
             lock.outcome() == kit::DirectoryLock::Outcome::kInUse) {
    std::fprintf(stderr, "%s\n", kit::DirectoryInUseMessage(program.name).c_str());
    return kit::kStatusInUse;
  }
  try {
    return Run(program, started, body);
  } catch (...) {
    return EndInFailure(std::current_exception());
  }
}

}  // namespace start
