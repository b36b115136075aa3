// The locks of a shared data directory: what meets what, that nothing waits, and that a lock
// goes with the process that held it, however it ends.
#include "records/locks.h"
#include "records/store_setting.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "tests/records/in_temp_dir.h"

namespace {

class LocksTest : public InTempDir {};

TEST_F(LocksTest, WhatMeetsWhat) {
  // Runs share the role; one alone meets every other.
  std::optional<records::Lock> run1 = records::TakeRole(false);
  std::optional<records::Lock> run2 = records::TakeRole(false);
  ASSERT_TRUE(run1 && run2);
  EXPECT_TRUE(run1->Held());
  EXPECT_FALSE(records::TakeRole(true));
  run1.reset();
  run2->Release();
  std::optional<records::Lock> designer = records::TakeRole(true);
  ASSERT_TRUE(designer);
  EXPECT_FALSE(records::TakeRole(false));
  // The role is apart from the files and the printer.
  EXPECT_TRUE(records::TakeFile("D1000", true));
  EXPECT_TRUE(records::TakePrinter());
  designer.reset();

  // Readers share a file; a rewrite takes it alone and meets its readers, its records and its
  // end; another file is apart.
  std::optional<records::Lock> reader = records::TakeFile("D1000", false);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(records::TakeFile("D1000", false));
  EXPECT_FALSE(records::TakeFile("D1000", true));
  EXPECT_TRUE(records::TakeFile("D1001", true));
  reader.reset();
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    std::optional<records::Lock> part =
        which == 0 ? records::TakeRecord("D1000", 2147483647) : records::TakeFileEnd("D1000");
    ASSERT_TRUE(part);
    EXPECT_FALSE(records::TakeFile("D1000", true));
    EXPECT_TRUE(records::TakeFile("D1000", false));  // a reader works beside an edit
  }
  std::optional<records::Lock> rewrite = records::TakeFile("D1000", true);
  ASSERT_TRUE(rewrite);
  EXPECT_FALSE(records::TakeRecord("D1000", 1));
  EXPECT_FALSE(records::TakeFileEnd("D1000"));
  EXPECT_FALSE(records::TakeFile("D1000", false));
  rewrite.reset();

  // One record at a time; records and the end are apart from each other.
  std::optional<records::Lock> record = records::TakeRecord("D1000", 5);
  ASSERT_TRUE(record);
  EXPECT_FALSE(records::TakeRecord("D1000", 5));
  EXPECT_TRUE(records::TakeRecord("D1000", 6));
  EXPECT_TRUE(records::TakeRecord("D1001", 5));
  EXPECT_TRUE(records::TakeFileEnd("D1000"));
  std::optional<records::Lock> printing = records::TakePrinter();
  ASSERT_TRUE(printing);
  EXPECT_FALSE(records::TakePrinter());
}

TEST_F(LocksTest, RegionsOfFilesNeverOverlap) {
  const off_t width = records::FileRegion("D1001") - records::FileRegion("D1000");
  EXPECT_GT(width, off_t{1} << 32);  // every record number fits
  EXPECT_EQ(records::FileRegion("D1002") - records::FileRegion("D1001"), width);
  EXPECT_GT(records::FileRegion("D0"), 1);  // above the role and the printer
  // A name of another form lies above every numbered file.
  EXPECT_GT(records::FileRegion("SALES"), records::FileRegion("D99999999"));
}

TEST_F(LocksTest, ALockGoesWithItsProcessHoweverItEnds) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::optional<records::Lock> lock = records::TakeFile("D1000", true);
    // A program it starts (as the printer starts a spooler) keeps no lock alive.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    char sleep[] = "sleep";
    char seconds[] = "5";
    char* argv[] = {sleep, seconds, nullptr};
    pid_t spawned = -1;
    if (posix_spawnp(&spawned, "sleep", &quiet, nullptr, argv, environ) != 0) _exit(1);
    const char c = lock && lock->Held() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_FALSE(records::TakeFile("D1000", false));  // refused at once, never waited for
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(records::TakeFile("D1000", true));
  // The lock file stays behind and is no reason to refuse.
  EXPECT_TRUE(std::filesystem::exists(records::kLockFileName));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
