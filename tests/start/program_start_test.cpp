// The start-up every program shares, run in a child process (it takes the console, the lock and
// the files of the current directory as a program does) with the scripted back end.
#include "start/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "kit/chain.h"
#include "kit/messages.h"
#include "records/settings.h"
#include "tests/support/e2e.h"

namespace {

struct Outcome {
  int status = -1;
  std::string stderrText;
  std::vector<testsupport::ScreenDump> screens;
};

// Runs RunProgram(program, body) in a child in dir, the keys of script on its standard input.
Outcome RunInChild(const testsupport::TempDir& dir, const start::Program& program,
                   const std::function<int(start::Started&)>& body, const std::string& script) {
  dir.write(".script", script);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(open(".script", O_RDONLY), 0);
    dup2(open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    setenv("LORVEN_BACKEND", "script", 1);
    setenv("LORVEN_DUMP", ".screens", 1);
    char name[] = "PROG";
    char* argv[] = {name, nullptr};
    std::exit(start::RunProgram(program, 1, argv, body));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome out;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  out.stderrText = dir.read(".stderr");
  out.screens = testsupport::ParseDumps(dir.read(".screens"));
  return out;
}

start::Program Menu() {
  start::Program p;
  p.name = "PROG";
  p.settings = start::SettingsUse::kLoadAndCreate;
  return p;
}

bool OnPromptLine(const testsupport::ScreenDump& s, const std::string& message) {
  return s.row(23).find(message + kit::kPressAnyKey) != std::string::npos;
}

// No exception leaves a program: it is shown, the console is ended (the terminal given back) and
// the program ends in failure.
TEST(ProgramStart, AnExceptionThatReachesTheTopIsShownAndEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<int(start::Started&)> body;
    std::string shown;
  };
  const Case cases[] = {
      {"out of memory", [](start::Started&) -> int { throw std::bad_alloc(); },
       "NOT ENOUGH MEMORY"},
      {"a failure with a text",
       [](start::Started&) -> int { throw std::runtime_error("file \x1b[2J gone"); },
       "UNEXPECTED ERROR: file ?[2J gone"},
      {"anything else", [](start::Started&) -> int { throw 42; }, "UNEXPECTED ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const Outcome r = RunInChild(dir, Menu(), c.body, "x");
    EXPECT_EQ(r.status, kit::kStatusFailed);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens.back().label, "end") << "the console was ended";
    EXPECT_TRUE(OnPromptLine(r.screens.back(), c.shown + "  ")) << r.screens.back().row(23);
    EXPECT_NE(r.stderrText.find("PROG: " + c.shown), std::string::npos) << r.stderrText;
  }
}

TEST(ProgramStart, AnExceptionBeforeTheConsoleIsToldOnTheStandardError) {
  testsupport::TempDir dir;
  start::Program p = Menu();
  p.beforeSettings = []() -> std::optional<int> { throw std::bad_alloc(); };
  const Outcome r = RunInChild(
      dir, p, [](start::Started&) { return 0; }, "");
  EXPECT_EQ(r.status, kit::kStatusFailed);
  EXPECT_TRUE(r.screens.empty());
  EXPECT_NE(r.stderrText.find("PROG: NOT ENOUGH MEMORY"), std::string::npos) << r.stderrText;
}

// The body gets the settings read and the frame painted with the company name.
TEST(ProgramStart, TheBodyRunsOnTheFramedScreenWithTheSettings) {
  testsupport::TempDir dir;
  std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
  records::SettingsRecord acme = records::DefaultSettings();
  acme.companyName.set("ACME");
  const records::Bytes b = records::EncodeSettings(acme);
  dir.write("SLORVEN", std::string(b.begin(), b.end()));
  start::Program p;
  p.name = "PROG";
  p.usesHelp = true;
  const Outcome r = RunInChild(
      dir, p, [](start::Started& s) { return s.settings.companyName.text() == "ACME" ? 7 : 8; },
      "");
  EXPECT_EQ(r.status, 7);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(r.screens.back().at(0, 38, 4), "ACME");
}

}  // namespace
