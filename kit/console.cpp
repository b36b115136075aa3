#include "kit/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "kit/chain.h"
#include "kit/environment.h"
#include "kit/scripted_backend.h"
#include "kit/terminal_backend.h"

namespace kit {

namespace {

std::unique_ptr<Backend> gBackend;
std::string gProgram = "LORVEN";
bool gStarted = false;
bool gEnded = false;

void EndAtExit() { EndConsole(); }

}  // namespace

void StartConsole(const std::string& programName) {
  if (gStarted) return;
  gStarted = true;
  gProgram = programName;
  const ConsoleEnvironment& s = Environment();
  SetMonochrome(s.monochrome);
  if (s.scripted) {
    gBackend = MakeStdinScriptedBackend(s.dumpFile, programName);
  } else {
    bool mono = s.monochrome;
    gBackend = MakeTerminalBackend(mono);
    if (!gBackend) {
      std::fprintf(stderr,
                   "%s needs a terminal (or LORVEN_BACKEND=script with keys on standard input).\n",
                   programName.c_str());
      std::exit(kStatusUsage);
    }
    SetMonochrome(mono);
  }
  // Exit handlers run in reverse order, so this one still finds gBackend, a global set up before
  // main, alive.
  std::atexit(EndAtExit);
}

bool ConsoleStarted() { return gStarted; }

void EndConsole() {
  if (!gStarted || gEnded || !gBackend) return;
  // Set before Finish, so an explicit call and the later one at exit finish the back end once.
  gEnded = true;
  gBackend->Finish(Screen());
}

Backend& ActiveBackend() {
  if (!gBackend) gBackend = MakeStdinScriptedBackend(Environment().dumpFile, gProgram);
  return *gBackend;
}

std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend) {
  // The parameter now holds the previous back end, null if there was none, and the caller owns it.
  std::swap(gBackend, backend);
  return backend;
}

void Present() { ActiveBackend().Present(Screen()); }

const std::string& ProgramName() { return gProgram; }

}  // namespace kit
