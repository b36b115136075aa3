// One run of the system at a time in a data directory: a second start (of the driver or of any
// program) while another run holds the directory says so and ends, changing nothing; the
// driver's own programs are not refused by the driver's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "kit/chain.h"
#include "tests/support/e2e.h"

namespace {

std::set<std::string> Files(const testsupport::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename();
    if (name[0] != '.') names.insert(name);  // not the test's own files
  }
  return names;
}

// True when some process holds the lock of dir (probed without keeping it).
bool LockHeld(const testsupport::TempDir& dir) {
  const int fd = open(dir.file("LORVEN.LCK").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

void ExpectRefused(const testsupport::TempDir& dir, const char* program, const char* par1) {
  SCOPED_TRACE(program);
  const std::set<std::string> before = Files(dir);
  const std::vector<std::string> args =
      par1 ? std::vector<std::string>{par1} : std::vector<std::string>{};
  const auto r = testsupport::RunScripted(dir.path(), program, args, "x<Esc><Esc>");
  EXPECT_EQ(r.status, kit::kStatusInUse) << r.stderrText;
  EXPECT_NE(r.stderrText.find("another run of Lorven is using this directory"), std::string::npos)
      << r.stderrText;
  EXPECT_TRUE(r.screens.empty());
  EXPECT_EQ(Files(dir), before);
}

struct Start {
  const char* program;
  const char* par1;
};
// LVRUN shares the directory with other runs (its role, kit/locks.h).
constexpr Start kStarts[] = {
    {"lorven", nullptr}, {"LVMENU", "0"}, {"LVDEF", "4"}, {"LVPROG", nullptr}};

TEST(DirectoryLock, ASecondStartChangesNothing) {
  testsupport::TempDir dir;
  dir.write("DD", "");  // would be removed by a driver or LVMENU that started
  const int held = open(dir.file("LORVEN.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  for (const Start& s : kStarts) ExpectRefused(dir, s.program, s.par1);
  close(held);

  // Free again, the directory is the system's.
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "x<Esc>");
  EXPECT_EQ(r.status, 0) << r.stderrText;
}

// A driver runs LVMENU, which waits for a key; meanwhile neither a second driver nor a program
// started by hand may use the directory.
TEST(DirectoryLock, ARunningDriverExcludesEveryOtherStart) {
  testsupport::TempDir dir;
  int keys[2];
  ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
  const pid_t driver = fork();
  if (driver == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(keys[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("LORVEN_BACKEND", "script", 1);
    const std::string path = testsupport::ProgramPath("lorven");
    execl(path.c_str(), path.c_str(), nullptr);
    _exit(127);
  }
  close(keys[0]);
  // Once SLORVEN is there, LVMENU has started under the driver's lock and waits at the notice.
  // (The lock is probed only then, so that the probe never stands in the driver's way.)
  for (int i = 0; i < 500 && !dir.exists("SLORVEN"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(dir.exists("SLORVEN"));
  EXPECT_TRUE(LockHeld(dir));
  for (const Start& s : kStarts) ExpectRefused(dir, s.program, s.par1);

  ASSERT_EQ(write(keys[1], "x<Esc>", 6), 6);
  close(keys[1]);
  int status = 0;
  ASSERT_EQ(waitpid(driver, &status, 0), driver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(dir.exists("DE"));
  EXPECT_FALSE(LockHeld(dir));
}

}  // namespace
