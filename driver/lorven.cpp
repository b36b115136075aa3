// The driver that chains the programs (the table is kit/chain.h). LVMENU leaves one empty marker
// file naming the next task and ends; the driver removes the marker, starts the program for it
// and then LVMENU again with a PAR1 that says where the menu resumes. It finds the programs
// beside itself and is started by the user in the data directory.
//
// Several users may work in one data directory, each under a driver of their own: the driver
// holds no lock (each program takes its own role, records/locks.h), and its markers are its user's
// alone, in a private place that it makes at its start, names to its programs and removes at its
// end. It keeps the terminal's settings as they were at its start and puts them back (cursor
// shown) whenever a program ends by a signal, kill -9 included. Ctrl-C, Ctrl-\, termination and
// hang-up end the program that runs (the first two reach it from the terminal, the driver
// passes the others on) and then the system; the driver waits for the program first.
//
// Ctrl-Z stops the program, which gives the terminal back first, and the driver follows it into
// the stop only then: the shell takes the terminal once the driver has stopped, and a program
// still giving it back at that moment would be stopped again for touching a terminal no longer
// its own, past the shell's continue. Continued, the driver continues its program too. A
// program started by the driver ends (its terminal given back, its scratch file removed) when the
// driver goes away, kill -9 included, rather than live on holding its role in the directory.
//
// It stops with a message, and a status other than 0, when a program fails in a way that
// would make going on pointless: LVMENU left no marker, a marker cannot be removed, a program
// was killed, the help file can be neither found nor copied. A designer that ends in failure,
// or that is refused because others work in the directory, has shown why; the user comes back
// to the menu.
//
// Given arguments, it runs one of the commands of driver/commands.h instead and ends.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "driver/commands.h"
#include "driver/standard_output.h"
#include "kit/chain.h"
#include "records/bytes.h"
#include "records/file_io.h"
#include "records/help_record.h"
#include "records/record_file.h"
#include "records/scratch_files.h"

namespace {

constexpr const char* kHelpScratchName = "HELP.LES.NEW";
constexpr int kPassedOn[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kCaught[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

volatile sig_atomic_t gChild = 0;       // the program that runs now, 0 between programs
volatile sig_atomic_t gStopSignal = 0;  // a signal that ends the system
volatile sig_atomic_t gSuspend = 0;     // Ctrl-Z while a program ran: the driver follows its stop

termios gTerminal{};
bool gHaveTerminal = false;

void OnStopSignal(int sig) {
  gStopSignal = sig;
  if (gChild > 0) kill(static_cast<pid_t>(gChild), sig);
}

// Stops the driver as the signal's default action would; returns once it is continued.
void StopAs(int sig) {
  struct sigaction previous {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, &previous);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigset_t mask;
  sigprocmask(SIG_UNBLOCK, &set, &mask);
  raise(sig);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(sig, &previous, nullptr);
}

// Between programs the driver stops at once; while one runs, that program stops by itself and
// the driver follows it (Run).
void OnSuspend(int sig) {
  if (gChild > 0) {
    gSuspend = 1;
  } else {
    StopAs(sig);
  }
}

bool Ignored(int sig) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  return old.sa_handler == SIG_IGN;
}

void InstallHandlers() {
  for (int sig : kCaught) {
    if (Ignored(sig)) continue;  // ignored where we were started (nohup): kept
    struct sigaction sa {};
    sa.sa_handler = sig == SIGTSTP ? OnSuspend : OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

void BlockCaught(sigset_t& previous) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCaught) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &previous);
}

// In the program about to start: it is hung up when the driver goes away, the way a program
// whose terminal went away is, and ends as it does then. A driver already gone before the
// request counts too. (PR_SET_PDEATHSIG stays across exec: the program asks for nothing.)
void EndWithTheDriver(pid_t driver) {
#ifdef __linux__
  const int sig = !Ignored(SIGHUP)    ? SIGHUP
                  : !Ignored(SIGTERM) ? SIGTERM
                                      : SIGKILL;  // the last resort
  prctl(PR_SET_PDEATHSIG, sig);
  if (getppid() != driver) _exit(kit::kStatusFailed);
#else
  (void)driver;
#endif
}

// Waits for the program to end. When it stops (Ctrl-Z, or a terminal it may not use now) the
// driver stops the same way, and continues the program when it is continued itself: the shell
// sees the system stop only once the program has given the terminal back.
int WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (!WIFSTOPPED(status)) return status;
    gSuspend = 0;
    StopAs(WSTOPSIG(status));
    kill(pid, SIGCONT);
  }
}

void Write(const char* bytes) {
  if (isatty(STDOUT_FILENO)) {
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, bytes, strlen(bytes));
  }
}

// The terminal as the driver found it, cursor shown and attributes reset: what a program that
// died could not give back.
void RestoreTerminal() {
  if (gHaveTerminal) tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerminal);
  Write("\x1b[0m\x1b[?25h");
}

// The last screen (the closing message) stays; the prompt and status lines are wiped so that
// the shell's prompt, or the driver's message, does not stand among their old text.
void LeaveTerminalTidy() { Write("\x1b[24;1H\x1b[J"); }

// After a failure the prompt line keeps the program's last message; only the status line under
// it makes way for the driver's.
void LeaveTerminalAfterFailure() { Write("\x1b[25;1H\x1b[J"); }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string ProgramDirectory(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

// Puts the delivered help file into the data directory, whole or not at all.
bool CopyHelpFile(const std::string& from) {
  const std::optional<records::Bytes> help = records::ReadWholeFile(from);
  if (!help) {
    std::fprintf(stderr, "lorven: %s cannot be read: %s.\n", from.c_str(), std::strerror(errno));
    return false;
  }
  errno = 0;
  if (!records::WriteFileAtomically(records::kHelpFileName, kHelpScratchName, *help)) {
    std::fprintf(stderr, "lorven: %s cannot be written in this directory%s%s.\n",
                 records::kHelpFileName, errno ? ": " : "", errno ? std::strerror(errno) : "");
    return false;
  }
  return true;
}

// False (errno set) when the marker is there and stays.
bool RemoveMarker(const char* name) { return records::RemoveFile(kit::MarkerPath(name)); }

bool MarkerExists(const char* name) { return Exists(kit::MarkerPath(name)); }

void MarkerStays(const char* name) {
  std::fprintf(stderr, "lorven: the marker file %s cannot be removed: %s; the system stops.\n",
               name, std::strerror(errno));
}

// The place of this session's markers: a directory that only this driver uses, made where the
// user's temporary files go (mode 0700) and named to the programs in LORVEN_MARKERS. It goes
// with its markers when the driver ends; one that a kill -9 of the driver leaves is read by no
// other session.
class MarkerPlace {
 public:
  MarkerPlace() = default;
  MarkerPlace(const MarkerPlace&) = delete;
  MarkerPlace& operator=(const MarkerPlace&) = delete;
  ~MarkerPlace() {
    if (path_.empty()) return;
    RemoveMarker(kit::kLeaveMarker);
    for (const kit::ChainTask& task : kit::kChainTasks) RemoveMarker(task.marker);
    rmdir(path_.c_str());
  }

  // False, with a message, when no place can be made.
  bool Make() {
    const char* temporary = std::getenv("TMPDIR");
    const std::string parent = temporary && *temporary ? temporary : "/tmp";
    std::string path = parent + "/lorven-XXXXXX";
    if (mkdtemp(path.data())) {
      path_ = path;
      if (setenv(kit::kMarkersVariable, path_.c_str(), 1) == 0) return true;
    }
    std::fprintf(stderr,
                 "lorven: no place for this session's markers can be made in %s: %s; the system "
                 "stops.\n",
                 parent.c_str(), std::strerror(errno));
    return false;
  }

 private:
  std::string path_;
};

struct Ending {
  int status = 0;  // exit status, or 128 + signal
  int signal = 0;  // the signal that ended the program, 0 when it exited
};

// Runs a program to its end. It starts as it would from the shell: default signal actions, no
// signal blocked.
Ending Run(const std::string& path, int16_t parameter) {
  const std::string argument = std::to_string(parameter);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  if (parameter != kit::kNoParameter) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  sigset_t previous;
  BlockCaught(previous);
  if (gStopSignal) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return {128 + gStopSignal, gStopSignal};
  }
  const pid_t driver = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig : kCaught) {
      if (!Ignored(sig)) std::signal(sig, SIG_DFL);
    }
    EndWithTheDriver(driver);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "lorven: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    _exit(127);
  }
  if (pid > 0) gChild = pid;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) {
    std::fprintf(stderr, "lorven: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return {127, 0};
  }
  const int status = WaitFor(pid);
  gChild = 0;
  // A Ctrl-Z that came as the program was ending: the stop it asked for.
  if (gSuspend) {
    gSuspend = 0;
    StopAs(SIGTSTP);
  }
  if (WIFSIGNALED(status)) {
    RestoreTerminal();
    return {128 + WTERMSIG(status), WTERMSIG(status)};
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : kit::kStatusFailed, 0};
}

// The end of the system after a program ended by a signal or the script ran out; nothing when
// the chain goes on.
std::optional<int> StopsTheSystem(const Ending& ending, const char* program) {
  if (ending.status == kit::kStatusScriptEnded) return ending.status;
  if (ending.signal == 0 && !gStopSignal) return std::nullopt;
  LeaveTerminalTidy();
  const int sig = ending.signal ? ending.signal : gStopSignal;
  // Ctrl-C, Ctrl-\, termination and hang-up are the user's (or the system's) own wish.
  bool asked = false;
  for (int s : kPassedOn) asked = asked || s == sig;
  if (!asked) {
    std::fprintf(stderr, "lorven: %s was ended by signal %d (%s); the system stops.\n", program,
                 sig, strsignal(sig));
  }
  return 128 + sig;
}

// The delivered help file: beside the driver in the build, in the share directory once
// installed (bin/../share/lorven).
std::string DeliveredHelpFile(const std::string& programDirectory) {
  const std::string beside = programDirectory + "/" + records::kHelpFileName;
#ifdef LORVEN_HELP_FROM_BIN
  const std::string installed =
      programDirectory + "/" LORVEN_HELP_FROM_BIN "/" + records::kHelpFileName;
  if (!Exists(beside) && Exists(installed)) return installed;
#endif
  return beside;
}

int Drive(char** argv) {
  gHaveTerminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gTerminal) == 0;

  InstallHandlers();

  const std::string dir = ProgramDirectory(argv[0]);
  // Without it LVMENU would only say "HELP FILE MISSING", over the reason.
  if (!Exists(records::kHelpFileName) && !CopyHelpFile(DeliveredHelpFile(dir))) {
    std::fprintf(stderr, "lorven: the system needs %s in this directory; it stops.\n",
                 records::kHelpFileName);
    return kit::kStatusFailed;
  }
  MarkerPlace markers;
  if (!markers.Make()) return kit::kStatusFailed;

  int16_t resume = kit::kMenuFirstStart;
  for (;;) {
    const Ending menu = Run(dir + "/" + kit::kMenuProgram, resume);
    if (const std::optional<int> stop = StopsTheSystem(menu, kit::kMenuProgram)) return *stop;
    if (MarkerExists(kit::kLeaveMarker)) {
      LeaveTerminalTidy();
      return menu.status;
    }
    const kit::ChainTask* task = nullptr;
    for (const kit::ChainTask& t : kit::kChainTasks) {
      if (MarkerExists(t.marker)) {
        task = &t;
        break;
      }
    }
    if (!task) {
      LeaveTerminalAfterFailure();
      std::fprintf(stderr,
                   "lorven: LVMENU ended on the failure shown above, without choosing a task; "
                   "the system stops.\n");
      return menu.status != kit::kStatusDone ? menu.status : kit::kStatusFailed;
    }
    // Taken before the program starts: a marker acts once, whatever becomes of its program.
    if (!RemoveMarker(task->marker)) {
      const int e = errno;
      LeaveTerminalAfterFailure();
      errno = e;
      MarkerStays(task->marker);
      return kit::kStatusFailed;
    }
    const Ending program = Run(dir + "/" + task->program, task->parameter);
    if (const std::optional<int> stop = StopsTheSystem(program, task->program)) return *stop;
    resume = task->resumeWith;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing is thrown but out of memory; even that must leave the terminal as it was.
  if (argc > 1) {
    // An export or import ended by Ctrl-C takes its scratch file with it.
    records::RemoveScratchFilesOnEndingSignals();
    try {
      return driver::WithStandardOutputClosed(
          driver::RunCommand(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lorven: %s\n", e.what());
      return kit::kStatusFailed;
    }
  }
  try {
    return Drive(argv);
  } catch (const std::exception& e) {
    RestoreTerminal();
    std::fprintf(stderr, "lorven: %s; the system stops.\n", e.what());
    return kit::kStatusFailed;
  }
}
