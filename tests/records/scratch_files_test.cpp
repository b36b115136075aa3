#include "records/scratch_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "records/record_file.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

class ScratchFilesTest : public InTempDir {};

TEST_F(ScratchFilesTest, OnlyTheScratchFilesOfReplacementsStillUnderWayAreRemoved) {
  WriteBytes("F", {1, 2, 3});
  WriteBytes("G", {4});
  auto underWay = FileReplacement::Start("F", "F.NEW");
  ASSERT_TRUE(underWay);
  ASSERT_TRUE(underWay->Append(Bytes{9, 9}));
  auto committed = FileReplacement::Start("G", "G.NEW");
  ASSERT_TRUE(committed);
  ASSERT_TRUE(committed->Append(Bytes{5}) && committed->Commit());
  {
    auto dropped = FileReplacement::Start("H", "H.NEW");
    ASSERT_TRUE(dropped);
  }
  WriteBytes("H.NEW", {7});  // not the dropped replacement's any more: somebody else's file

  RemoveLiveScratchFiles();
  EXPECT_FALSE(Exists("F.NEW"));
  EXPECT_EQ(ReadBytes("F"), Bytes({1, 2, 3}));
  EXPECT_EQ(ReadBytes("G"), Bytes({5}));
  EXPECT_TRUE(Exists("H.NEW"));
}

TEST_F(ScratchFilesTest, AProcessEndedBySignalInARewriteLeavesNoScratchFile) {
  WriteBytes("F", Bytes(1000, 1));
  for (const int sig : kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = fork();
    if (child == 0) {
      RemoveScratchFilesOnEndingSignals();
      auto replacement = FileReplacement::Start("F", "F.NEW");
      if (!replacement || !replacement->Append(Bytes(1 << 17, 2))) _exit(1);
      raise(sig);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);  // ended as it would have been without the handler
    EXPECT_FALSE(Exists("F.NEW"));
    EXPECT_EQ(ReadBytes("F"), Bytes(1000, 1));
  }
}

TEST(ScratchFileNames, AreTheNamesTheSystemGivesItsScratchFiles) {
  for (const char* name :
       {"D1000.NEW", "SLORVEN.NEW", "SALES.DAT.NEW", "HELP.LES.NEW", "WRK1", "LVPROG.JN$"}) {
    EXPECT_TRUE(IsScratchFileName(name)) << name;
  }
  for (const char* name : {"D1000", ".NEW", "NEW", "LVPROG.JNL", "WRK2", "D1000.NEW.TXT"}) {
    EXPECT_FALSE(IsScratchFileName(name)) << name;
  }
}
