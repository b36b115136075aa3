// The driver lorven chaining the programs through the marker files, and what it answers on the
// command line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kit/chain.h"
#include "kit/console.h"
#include "tests/support/e2e.h"
#include "tests/support/session.h"

namespace {

int CountDumps(const testsupport::RunResult& r, const std::string& program,
               const std::string& label) {
  int n = 0;
  for (const auto& s : r.screens) n += s.program == program && s.label == label;
  return n;
}

TEST(Driver, ChainsTheProgramsAndResumesTheMenu) {
  testsupport::TempDir dir;
  dir.write("DE", "");  // LVMENU's, run here without a driver: not this session's, it stops nothing
  // Notice, A (applications: the driver starts LVRUN), then the main menu again without the
  // notice, and ESC to leave.
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "xA<Dump:back><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(dir.exists("HELP.LES"));  // put there from beside the driver
  EXPECT_EQ(CountDumps(r, "LVMENU", "end"), 2);
  const auto* back = r.find("back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->at(8, 30, 15), "A. APPLICATIONS");
  EXPECT_EQ(r.last().at(10, 10, 39), "To come back to Lorven : LORVEN [ENTER]");
  EXPECT_EQ(dir.read("DE"), "");
  EXPECT_FALSE(dir.exists("DP"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file(".tmp")));  // the session's place went with it
}

TEST(Driver, StopsWhenTheScriptRunsOut) {
  testsupport::TempDir dir;
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "x");
  EXPECT_EQ(r.status, kit::kStatusScriptEnded);
  EXPECT_EQ(r.last().label, "script ended");
}

// A marker in the data directory (LVMENU's, run there without a driver), and a help file that
// cannot be opened: LVMENU fails at once and leaves no marker. The other marker, not this
// session's, must not start the designer, and the failure must not start LVMENU again: the system
// stops, with a word.
TEST(Driver, AStaleMarkerAndNoHelpStopTheSystemInsteadOfLooping) {
  testsupport::TempDir dir;
  dir.write("DD", "");
  std::filesystem::create_directory(dir.file("HELP.LES"));  // there, but no help file
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "xxxxxxxxxxxx");
  EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
  EXPECT_EQ(CountDumps(r, "LVMENU", "end"), 1);
  EXPECT_EQ(CountDumps(r, "LVDEF", "end"), 0);
  EXPECT_TRUE(r.last().contains("HELP FILE MISSING"));
  EXPECT_NE(r.stderrText.find("the system stops"), std::string::npos) << r.stderrText;
  EXPECT_TRUE(dir.exists("DD"));  // left to whoever made it
}

// While the data file designer runs its marker is already gone from the session's place, so
// nothing can start it a second time; the key script runs out there, and the place goes with
// the driver.
TEST(Driver, AMarkerIsTakenBeforeItsProgramStarts) {
  testsupport::TempDir dir;
  testsupport::Session session(dir.path(), "lorven");
  session.Type("xBA<Dump:designs>");
  const std::optional<testsupport::ScreenDump> designs = session.WaitFor("designs");
  ASSERT_TRUE(designs);
  EXPECT_EQ(designs->program, "LVDEF");
  std::vector<std::filesystem::path> places;
  for (const auto& place : std::filesystem::directory_iterator(dir.file(".tmp"))) {
    places.push_back(place.path());
  }
  ASSERT_EQ(places.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(places[0]));
  EXPECT_EQ(session.End(), kit::kStatusScriptEnded);
  EXPECT_FALSE(std::filesystem::exists(places[0]));
  for (const char* m : {"DP", "DD", "DR", "DS", "DG", "DW", "DE"}) EXPECT_FALSE(dir.exists(m)) << m;
}

// LVMENU could not leave its marker (a read-only directory, a full disk): the user was told on
// the screen, and the driver stops with a message and a status other than 0.
TEST(Driver, NoMarkerAfterAFailureStopsTheSystemWithAMessage) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    const char* told;
  };
  const Case cases[] = {
      {"marker cannot be made", testsupport::FaultEnvironment("readonly", "DD"),
       "MARKER DD CANNOT BE CREATED"},
      {"settings cannot be written", testsupport::FaultEnvironment("readonly", "SLORVEN.NEW"),
       "SLORVEN CANNOT BE WRITTEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "xBAxxx", c.env);
    EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
    EXPECT_TRUE(r.last().contains(c.told));
    EXPECT_EQ(CountDumps(r, "LVDEF", "end"), 0);
    EXPECT_NE(r.stderrText.find("lorven: LVMENU ended on the failure shown above"),
              std::string::npos)
        << r.stderrText;
  }
}

// In a read-only directory the help file cannot be copied: that is what the user is told, and
// no program paints "HELP FILE MISSING" over it.
TEST(Driver, AHelpFileThatCannotBeCopiedIsTheReasonGiven) {
  testsupport::TempDir dir;
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "x<Esc>",
                                          testsupport::FaultEnvironment("readonly"));
  EXPECT_EQ(r.status, kit::kStatusFailed);
  EXPECT_TRUE(r.screens.empty());
  EXPECT_NE(
      r.stderrText.find("HELP.LES cannot be written in this directory: Read-only file system"),
      std::string::npos)
      << r.stderrText;
  EXPECT_FALSE(dir.exists("HELP.LES"));
}

// The first line a command prints: on the standard output when it has one, else the message on
// the standard error. `redirect` sends its standard output elsewhere, in the shell's words.
struct Answer {
  int status = -1;
  std::string firstLine;
};
Answer AnswerOf(const std::string& dir, const std::vector<std::string>& args,
                const std::string& redirect) {
  std::string text;
  Answer a;
  if (redirect.empty()) {
    const auto r = testsupport::RunScripted(dir, "lorven", args, "");
    a.status = r.status;
    text = r.stdoutText.empty() ? r.stderrText : r.stdoutText;
  } else {
    const std::string lorven = std::filesystem::absolute(testsupport::ProgramPath("lorven"));
    std::string command = "cd '" + dir + "' && '" + lorven + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    text = testsupport::CaptureShell(command + " 2>&1 " + redirect, &a.status);
  }
  a.firstLine = text.substr(0, text.find('\n'));
  return a;
}

TEST(Driver, AnswersEachCommandLineWithItsStatusAndFirstLine) {
  struct Case {
    std::vector<std::string> args;
    const char* redirect;  // of the standard output
    int status;
    const char* firstLine;  // the start of it
  };
  const std::string full = "lorven: the standard output cannot be written: No space left on device";
  const Case cases[] = {
      {{"--help"}, "", 0, "Usage: lorven"},
      {{"-h"}, "", 0, "Usage: lorven"},
      {{"help"}, "", 0, "Usage: lorven"},
      {{"--version"}, "", 0, "lorven 0."},
      {{"help", "export"}, "", 0, "Usage: lorven export NAME [FILE] [--stored-dates]"},
      {{"export", "--help"}, "", 0, "Usage: lorven export NAME [FILE] [--stored-dates]"},
      {{"export", "--sqlite", "--help"}, "", 0, "Usage: lorven export NAME [FILE]"},
      {{"export", "A", "b", "c", "-h"}, "", 0, "Usage: lorven export NAME [FILE]"},
      {{"import", "--help"},
       "",
       0,
       "Usage: lorven import NAME FILE [--stored-dates] [--map COLUMN=FIELD]..."},
      {{"import", "--map", "-h"}, "", 0, "Usage: lorven import NAME FILE"},
      {{"check", "--help"}, "", 0, "Usage: lorven check [--repair]"},
      {{"check", "--repair", "--force", "--help"}, "", 0, "Usage: lorven check [--repair]"},
      {{"check"}, "", 0, ""},
      {{"export", "--", "--help"}, "", 1, "lorven export: no data file --help is defined here"},
      {{"--version", "extra"}, "", 2, "lorven: --version takes no arguments"},
      {{"--help", "exprot"}, "", 2, "lorven: unknown command exprot"},
      {{"help", "export", "import"}, "", 2, "lorven: help takes the name of one command at most"},
      {{"exprot"}, "", 2, "lorven: unknown command exprot"},
      {{"--frobnicate"}, "", 2, "lorven: unknown option --frobnicate"},
      {{"export", "--frob", "X"}, "", 2, "lorven: unknown option --frob for export"},
      // A write error on the standard output is a failure, told, as GNU tools have it.
      {{"--help"}, ">/dev/full", 1, full.c_str()},
      {{"--version"}, ">/dev/full", 1, full.c_str()},
      {{"import", "--help"}, ">/dev/full", 1, full.c_str()},
      {{"--help"}, ">&-", 1, "lorven: the standard output cannot be written: Bad file descriptor"},
      {{"--version", "extra"}, ">/dev/full", 2, "lorven: --version takes no arguments"},
      {{"check"}, ">/dev/full", 0, ""},  // nothing to write
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined + c.redirect);
    const Answer a = AnswerOf(dir.path(), c.args, c.redirect);
    EXPECT_EQ(a.status, c.status) << a.firstLine;
    if (*c.firstLine) {
      EXPECT_EQ(a.firstLine.substr(0, std::strlen(c.firstLine)), c.firstLine);
    } else {
      EXPECT_EQ(a.firstLine, "");
    }
  }
}

}  // namespace
