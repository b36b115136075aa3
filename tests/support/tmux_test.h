// A test that drives the system in a real terminal: a tmux server of its own (skipped where tmux
// is missing), a window named "lorven", its screen as text, and keys sent to it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/e2e.h"

namespace testsupport {

class TmuxTest : public ::testing::Test {
 protected:
  explicit TmuxTest(std::string socketPrefix) : prefix_(std::move(socketPrefix)) {}

  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    // A server of its own for each test: a new session on the server of the test before, still
    // going down, would go down with it.
    static int tests = 0;
    socket_ = prefix_ + "-" + std::to_string(getpid()) + "-" + std::to_string(++tests);
  }
  void TearDown() override {
    if (!socket_.empty()) system(("tmux -L " + socket_ + " kill-server 2>/dev/null").c_str());
  }
  std::string Tmux(const std::string& args) {
    return CaptureShell("tmux -L " + socket_ + " " + args + " 2>&1");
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

  // Starts a program of the build in the directory, with the settings given ("NAME=value ..."),
  // in a window of that size on an xterm; when it ends the pane shows `ended` (when not empty)
  // and stays open.
  void StartProgram(const std::string& directory, const std::string& settings,
                    const std::string& program, const std::string& ended, int columns = 80,
                    int rows = 25) {
    const std::string command = "cd " + directory + " && " + settings + " TERM=xterm-256color " +
                                ProgramPath(program) + (ended.empty() ? "" : "; echo " + ended) +
                                "; sleep 30";
    Tmux("new-session -d -s lorven -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " \"" + command + "\"");
  }

  std::string socket_;

 private:
  std::string prefix_;
};

}  // namespace testsupport
