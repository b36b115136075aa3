// The system in a real terminal: tmux at 80 x 25 runs the driver, and real key presses walk from
// the opening notice through the menus to the closing message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/e2e.h"

namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "lorven-test-" + std::to_string(getpid());
  }
  void TearDown() override {
    if (!socket_.empty()) system(("tmux -L " + socket_ + " kill-server 2>/dev/null").c_str());
  }
  std::string Tmux(const std::string& args) {
    return Capture("tmux -L " + socket_ + " " + args + " 2>&1");
  }
  std::string Screen() { return Tmux("capture-pane -p -t lorven"); }
  // Waits until the pane shows the text (the programs start and paint asynchronously).
  bool WaitFor(const std::string& text, int seconds = 10) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t lorven " + keys); }

  std::string socket_;
  testsupport::TempDir dir;
};

TEST_F(Terminal, WalksFromTheNoticeToTheClosingMessage) {
  const std::string command = "cd " + dir.path() +
                              " && LORVEN_DATE=1987-03-05 LORVEN_FRAME_DELAY=0 TERM=xterm-256color " +
                              testsupport::ProgramPath("lorven") + "; echo DRIVER-ENDED; sleep 30";
  Tmux("new-session -d -s lorven -x 80 -y 25 \"" + command + "\"");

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
  EXPECT_TRUE(std::filesystem::exists(dir.file("DE")));
  EXPECT_EQ(std::filesystem::file_size(dir.file("SLORVEN")), 206u);
}

TEST_F(Terminal, TooSmallATerminalWaitsUntilItIsLargeEnough) {
  const std::string command = "cd " + dir.path() + " && LORVEN_FRAME_DELAY=0 TERM=xterm-256color " +
                              testsupport::ProgramPath("lorven") + "; sleep 30";
  Tmux("new-session -d -s lorven -x 70 -y 20 \"" + command + "\"");
  ASSERT_TRUE(WaitFor("at least 80 x 25")) << Screen();
  EXPECT_EQ(Screen().find("TOVA SOFTWARE"), std::string::npos);
  Tmux("resize-window -t lorven -x 80 -y 25");
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  EXPECT_NE(Screen().find("TOVA SOFTWARE"), std::string::npos);
}

}  // namespace
