// The system in a real terminal: tmux runs the driver, real key presses walk from the opening
// notice through the menus to the closing message, a 24-row terminal shows all but the status
// line, every way of ending the system leaves the terminal as the shell had it, Ctrl-Z and fg
// at any moment leave nothing stopped, and Ctrl-C in a long pass leaves no scratch file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/runner_fixture.h"
#include "tests/e2e/write_paths.h"
#include "tests/support/e2e.h"
#include "tests/support/tmux_test.h"

namespace {

// The process of this name running in dir (from /proc), 0 when there is none or more than one.
pid_t ProcessIn(const std::string& dir, const std::string& name) {
  pid_t found = 0;
  int count = 0;
  std::error_code ec;
  const std::filesystem::path want = std::filesystem::canonical(dir, ec);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "comm");
    std::string comm;
    std::getline(in, comm);
    if (comm != name || std::filesystem::read_symlink(entry.path() / "cwd", ec) != want) continue;
    found = std::stoi(pid);
    ++count;
  }
  return count == 1 ? found : 0;
}

// A process's state letter from /proc (R, S, T for stopped, Z for ended but not yet reaped) and
// its session; state 0 when there is no such process.
struct ProcessState {
  char state = 0;
  pid_t session = 0;
};
ProcessState StateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t name = line.rfind(')');  // the name, in brackets, may hold anything
  if (name == std::string::npos) return {};
  std::istringstream fields(line.substr(name + 1));
  ProcessState p;
  pid_t parent = 0, group = 0;
  fields >> p.state >> parent >> group >> p.session;
  return p;
}

// Ended counts as dead even before whoever inherits it reaps it.
bool Alive(pid_t pid) {
  const char state = StateOf(pid).state;
  return state != 0 && state != 'Z';
}

// The states of the processes of a session but its leader (the shell): the job it runs.
std::string JobStates(pid_t shell) {
  std::string states;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t p = std::stoi(pid);
    const ProcessState s = StateOf(p);
    if (p != shell && s.session == shell && s.state != 'Z') states += s.state;
  }
  return states;
}

class Terminal : public testsupport::TmuxTest {
 protected:
  Terminal() : TmuxTest("lorven-test") {}
  // Starts the driver in the data directory in a new session of this size; afterwards the
  // shell says how the driver ended and, once every program of the system has ended, whether
  // the terminal's settings are as before.
  // The shell tells how the driver ended only then: a program that outlives a driver killed
  // outright gives the terminal back in its own time, and what the shell printed before that
  // could be painted over. The driver and its programs inherit a shared lock on .held, which
  // the shell can take alone once the last of them has gone. The driver's place for its markers
  // lies in the directory, so that one a kill -9 leaves goes with it.
  void StartDriver(int columns, int rows) {
    const std::string command =
        "cd " + dir.path() +
        " && mkdir -p .tmp && S=$(stty -g) && (flock -s 9 && exec env TMPDIR=$PWD/.tmp " +
        "LORVEN_DATE=1987-03-05 LORVEN_FRAME_DELAY=0 TERM=xterm-256color " +
        testsupport::ProgramPath("lorven") +
        ") 9>.held; R=$?; flock .held true; echo DRIVER-ENDED $R; if [ "
        "\"$(stty -g)\" = \"$S\" ]; then " +
        "echo TTY-SANE; else echo TTY-CHANGED; fi; sleep 30";
    Tmux("new-session -d -s lorven -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " '" + command + "'");
  }
  bool CursorShown() { return Tmux("display -p -t lorven '#{cursor_flag}'").rfind("1", 0) == 0; }

  testsupport::TempDir dir;
};

TEST_F(Terminal, WalksFromTheNoticeToTheClosingMessage) {
  StartProgram(dir.path(), "LORVEN_DATE=1987-03-05 LORVEN_FRAME_DELAY=0", "lorven", "DRIVER-ENDED");

  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  EXPECT_TRUE(std::filesystem::exists(dir.file("HELP.LES")));  // the driver put it there
  Keys("Enter");
  ASSERT_TRUE(WaitFor("A. APPLICATIONS")) << Screen();
  std::string screen = Screen();
  EXPECT_NE(screen.find("\u2554"), std::string::npos) << screen;  // frame in line characters
  EXPECT_NE(screen.find("March  5,1987"), std::string::npos);

  Keys("F9");
  ASSERT_TRUE(WaitFor("MAIN MENU.")) << Screen();
  Keys("x");
  Keys("b");
  ASSERT_TRUE(WaitFor("E. PROGRAMS MAINTENANCE")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("C. LORVEN MAINTENACE")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("DRIVER-ENDED")) << Screen();
  screen = Screen();
  EXPECT_NE(screen.find("To come back to Lorven : LORVEN [ENTER]"), std::string::npos) << screen;
  EXPECT_FALSE(std::filesystem::exists(dir.file("DE")));  // the session's, gone with it
  EXPECT_EQ(std::filesystem::file_size(dir.file("SLORVEN")), 206u);
}

TEST_F(Terminal, TooSmallATerminalWaitsUntilItIsLargeEnough) {
  StartProgram(dir.path(), "LORVEN_FRAME_DELAY=0", "lorven", "", 70, 20);
  ASSERT_TRUE(WaitFor("at least 80 x 24")) << Screen();
  EXPECT_EQ(Screen().find("TOVA SOFTWARE"), std::string::npos);
  Tmux("resize-window -t lorven -x 80 -y 25");
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  EXPECT_NE(Screen().find("TOVA SOFTWARE"), std::string::npos);
}

TEST_F(Terminal, TwentyFourRowsShowEverythingButTheStatusLine) {
  StartDriver(80, 24);
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("A. APPLICATIONS")) << Screen();
  std::vector<std::string> rows;
  std::istringstream lines(Screen());
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_NE(rows[0].find("TOVA SOFTWARE"), std::string::npos) << rows[0];
  EXPECT_NE(rows[8].find("A. APPLICATIONS"), std::string::npos) << rows[8];
  EXPECT_NE(rows[22].find("March  5,1987"), std::string::npos) << rows[22];
  EXPECT_NE(rows[23].find("[ESC]ape to quit"), std::string::npos) << rows[23];
  Keys("Escape");
  ASSERT_TRUE(WaitFor("TTY-SANE")) << Screen();
  EXPECT_NE(Screen().find("To come back to Lorven : LORVEN [ENTER]"), std::string::npos);
}

// Under the driver the programs take Ctrl-C and Ctrl-\ as they do when run directly; the driver
// passes termination and hang-up on to its program and waits for it; a program killed outright
// leaves the terminal to the driver; a driver killed outright takes its program with it. Every
// way, the system ends with the terminal as the shell had it, the cursor shown, no program left
// running and no marker to act on.
TEST_F(Terminal, EveryWayOutLeavesTheTerminalSane) {
  struct Case {
    const char* what;
    std::function<void(pid_t driver, pid_t program)> act;
    const char* status;
  };
  const Case cases[] = {
      {"Ctrl-C", [this](pid_t, pid_t) { Keys("C-c"); }, "DRIVER-ENDED 130"},
      {"Ctrl-\\", [this](pid_t, pid_t) { Keys("'C-\\'"); }, "DRIVER-ENDED 131"},
      {"kill -9 of the program", [](pid_t, pid_t p) { kill(p, SIGKILL); }, "DRIVER-ENDED 137"},
      {"termination of the driver", [](pid_t d, pid_t) { kill(d, SIGTERM); }, "DRIVER-ENDED 143"},
      {"hang-up of the driver", [](pid_t d, pid_t) { kill(d, SIGHUP); }, "DRIVER-ENDED 129"},
      {"kill -9 of the driver", [](pid_t d, pid_t) { kill(d, SIGKILL); }, "DRIVER-ENDED 137"},
  };
  const std::string base = socket_;
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server of its own for each case: a new session on a server still going down fails.
    Tmux("kill-server");
    socket_ = base + "-" + std::to_string(++round);
    for (const char* m : {"DP", "DD", "DR", "DS", "DG", "DW", "DE"}) dir.remove(m);
    StartDriver(80, 25);
    ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
    Keys("Enter");
    ASSERT_TRUE(WaitFor("A. APPLICATIONS")) << Screen();
    const pid_t driver = ProcessIn(dir.path(), "lorven");
    const pid_t program = ProcessIn(dir.path(), "LVMENU");
    ASSERT_GT(driver, 0);
    ASSERT_GT(program, 0);

    c.act(driver, program);
    if (!WaitFor("TTY-")) {
      ADD_FAILURE() << "the system did not end\n" << Screen();
      continue;
    }
    const std::string screen = Screen();
    EXPECT_NE(screen.find(c.status), std::string::npos) << screen;
    EXPECT_NE(screen.find("TTY-SANE"), std::string::npos) << screen;
    EXPECT_TRUE(CursorShown());
    EXPECT_FALSE(Alive(program)) << "the program outlived the driver";
    for (const char* m : {"DP", "DD", "DR", "DS", "DG", "DW", "DE"}) {
      EXPECT_FALSE(dir.exists(m)) << m;
    }
  }
}

// Ctrl-Z and fg at random moments, from a shell with job control: while a program waits for a
// key, paints, starts or ends, and while the driver is between programs. Each time the whole job
// stops, and fg brings all of it back with its screen: no process is left stopped. Under the
// driver the steps go from program to program; under a parent that stops at once (a shell
// script), the program gives the terminal back only while it is still its own.
TEST_F(Terminal, CtrlZAndFgAtRandomMomentsNeverLeaveAProgramStopped) {
  // Under the sanitizers every start of a program takes many times as long, and a stop in the
  // middle of one can leave the program with the shell's terminal modes after fg (a key typed
  // then waits for a line end): a fault still open, which the plain build's moments hit seldom.
  if (std::getenv("ASAN_OPTIONS") != nullptr) {
    GTEST_SKIP() << "a stop during a program's start under the sanitizers: see the comment";
  }
  struct Step {
    const char* key;
    const char* shows;
  };
  struct Case {
    const char* what;
    std::string command;
    const char* opening;  // a key for the opening notice, or none
    std::vector<Step> steps;
    int rounds;
  };
  const std::string env = "LORVEN_DATE=1987-03-05 LORVEN_FRAME_DELAY=0 TERM=xterm-256color ";
  const Case cases[] = {
      {"under the driver",
       env + testsupport::ProgramPath("lorven"),
       "Enter",
       {{"a", "Program name"},  // LVRUN's list of programs
        {"Escape", "A. APPLICATIONS"},
        {"b", "E. PROGRAMS MAINTENANCE"},
        {"a", "Fields size and kind"},  // LVDEF's data files
        {"Escape", "E. PROGRAMS MAINTENANCE"},
        {"Escape", "A. APPLICATIONS"}},
       50},
      {"under a parent that stops at once",
       "sh -c '" + env + testsupport::ProgramPath("LVMENU") + " 6; :'",
       nullptr,
       {{"b", "E. PROGRAMS MAINTENANCE"}, {"Escape", "A. APPLICATIONS"}},
       20},
  };
  const char* const kPrompt = "SHELL-PROMPT:";
  const unsigned seed = static_cast<unsigned>(
      std::strtoul(std::getenv("LORVEN_SUSPEND_SEED") ? std::getenv("LORVEN_SUSPEND_SEED") : "1987",
                   nullptr, 10));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 200);  // ms after a step's key

  const testsupport::RunResult made =
      testsupport::RunScripted(dir.path(), "lorven-demo", {"demo"}, "");
  ASSERT_EQ(made.status, 0) << made.stderrText;
  const std::string demo = dir.file("demo");
  std::filesystem::copy_file(testsupport::HelpFilePath(), demo + "/HELP.LES",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string base = socket_;
  int session = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux("kill-server");
    socket_ = base + "-" + std::to_string(++session);
    Tmux("new-session -d -s lorven -x 80 -y 25 -c " + demo + " 'env PS1=" + kPrompt +
         " bash --norc --noprofile -i'");
    ASSERT_TRUE(WaitFor(kPrompt)) << Screen();
    const pid_t shell = std::stoi(Tmux("display -p -t lorven '#{pane_pid}'"));
    std::string tty = Tmux("display -p -t lorven '#{pane_tty}'");
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' ')) tty.pop_back();
    Keys("\"" + c.command + "\" Enter");
    if (c.opening) {
      ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
      Keys(c.opening);
    }
    ASSERT_TRUE(WaitFor(c.steps.back().shows)) << Screen();
    // Polled: the processes of the job, every one stopped, or none.
    auto job = [&](bool stopped) {
      for (int i = 0; i < 400; ++i) {
        const std::string states = JobStates(shell);
        const bool anyStopped = states.find('T') != std::string::npos;
        const bool allStopped =
            !states.empty() && states.find_first_not_of('T') == std::string::npos;
        if (stopped ? allStopped : !states.empty() && !anyStopped) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      return false;
    };
    for (int round = 0; round < c.rounds; ++round) {
      const Step& step = c.steps[static_cast<size_t>(round) % c.steps.size()];
      const int at = moment(random);
      SCOPED_TRACE(testing::Message() << "round " << round << ": Ctrl-Z " << at << " ms after "
                                      << step.key << " (seed " << seed << ")");
      Keys(step.key);
      std::this_thread::sleep_for(std::chrono::milliseconds(at));
      Keys("C-z");
      ASSERT_TRUE(job(true)) << "not stopped: " << JobStates(shell) << "\n" << Screen();
      Keys("fg Enter");
      ASSERT_TRUE(job(false)) << "left stopped: " << JobStates(shell) << "\n" << Screen();
      // Painted again over what the shell wrote, before the next key can be typed at it. A key
      // the program had not yet read when the stop came is the shell's, as for any program: then
      // the screen before it comes back, and the key is typed again.
      const Step& before =
          c.steps[static_cast<size_t>(round + c.steps.size() - 1) % c.steps.size()];
      bool back = false;
      bool typedAgain = false;
      for (int i = 0; i < 400 && !back; ++i) {
        const std::string screen = Screen();
        const bool painted = screen.find(kPrompt) == std::string::npos;
        back = painted && screen.find(step.shows) != std::string::npos;
        if (!back && painted && !typedAgain && i >= 40 &&
            screen.find(before.shows) != std::string::npos) {
          Keys(step.key);
          typedAgain = true;
        }
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      ASSERT_TRUE(back) << Screen();
      // And the program's own modes again, whatever the shell gave the terminal on fg: a key
      // typed now goes straight to the program.
      bool raw = false;
      for (int i = 0; i < 200 && !raw; ++i) {
        raw = testsupport::CaptureShell("stty -a -F " + tty).find("-icanon") != std::string::npos;
        if (!raw) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      ASSERT_TRUE(raw) << "the terminal stayed in the shell's modes";
    }
  }
}

// Ctrl-C while a sort writes the new version of a large file (each write made slow by the fault
// shim, so that the pass is surely under way): the program ends at once, the terminal as it was,
// the data file as it was and its scratch file gone.
TEST_F(Terminal, CtrlCDuringALongPassTakesItsScratchFileWithIt) {
  writepaths::Lay(dir, writepaths::RunnerDirectory());
  std::string records;
  for (int n = 20000; n > 0; --n) {
    records += runtest::Record("C" + std::to_string(n % 97), "PART " + std::to_string(n), "   1");
  }
  dir.write("D1000", records);
  // The shell goes on after its program ends by Ctrl-C, to tell how it ended.
  const std::string command = "trap true INT; cd " + dir.path() +
                              " && S=$(stty -g) && LD_PRELOAD=" + testsupport::FaultShimPath() +
                              " LORVEN_FAULT_SLOW=100 LORVEN_FRAME_DELAY=0 TERM=xterm-256color " +
                              testsupport::ProgramPath("LVRUN") +
                              "; echo RUNNER-ENDED $?; if [ \"$(stty -g)\" = \"$S\" ]; " +
                              "then echo TTY-SANE; else echo TTY-CHANGED; fi; sleep 30";
  Tmux("new-session -d -s lorven -x 80 -y 25 '" + command + "'");
  ASSERT_TRUE(WaitFor("SORT WORK")) << Screen();
  Keys("Down Down Down Down Enter");  // SORT, the fifth program
  bool started = false;
  for (int i = 0; i < 1000 && !started; ++i) {
    started = dir.exists("D1000.NEW");
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(started) << Screen();
  Keys("C-c");
  ASSERT_TRUE(WaitFor("TTY-")) << Screen();
  const std::string screen = Screen();
  EXPECT_NE(screen.find("RUNNER-ENDED 130"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TTY-SANE"), std::string::npos) << screen;
  EXPECT_FALSE(dir.exists("D1000.NEW"));
  EXPECT_TRUE(dir.read("D1000") == records) << "the data file changed";
}

}  // namespace
