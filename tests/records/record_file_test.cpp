#include "records/record_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

class RecordFileTest : public InTempDir {};

TEST_F(RecordFileTest, OpenCreatesOnlyWhenAsked) {
  EXPECT_FALSE(RecordFile::Open("F", 4, false).has_value());
  EXPECT_FALSE(Exists("F"));
  auto f = RecordFile::Open("F", 4, true);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->Count(), 0);
  EXPECT_TRUE(Exists("F"));
  EXPECT_FALSE(f->Read(1).has_value());
}

TEST_F(RecordFileTest, ShortLastRecordCountsAndReadsPadded) {
  WriteBytes("F", {1, 2, 3, 4, 5, 6});
  auto f = RecordFile::Open("F", 4, false);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(f->Read(1), Bytes({1, 2, 3, 4}));
  EXPECT_EQ(f->Read(2), Bytes({5, 6, 0, 0}));
  EXPECT_EQ(f->ReadPresent(2), Bytes({5, 6}));
  EXPECT_FALSE(f->Read(0).has_value());
  EXPECT_FALSE(f->Read(3).has_value());
}

TEST_F(RecordFileTest, WriteInPlaceAndAppend) {
  WriteBytes("F", {1, 1, 2, 2, 3, 3});
  auto f = RecordFile::Open("F", 2, false);
  ASSERT_TRUE(f.has_value());
  EXPECT_TRUE(f->Write(2, Bytes{9, 9}));
  EXPECT_TRUE(f->Write(4, Bytes{7}));      // appended, padded to the record length
  EXPECT_FALSE(f->Write(6, Bytes{5, 5}));  // would leave a gap
  EXPECT_FALSE(f->Write(0, Bytes{5, 5}));
  EXPECT_EQ(ReadBytes("F"), Bytes({1, 1, 9, 9, 3, 3, 7, 0}));
}

TEST_F(RecordFileTest, WritingAfterAShortLastRecordKeepsItsBytes) {
  WriteBytes("F", {1, 1, 2});
  auto f = RecordFile::Open("F", 2, false);
  ASSERT_TRUE(f->Write(3, Bytes{3, 3}));
  EXPECT_EQ(ReadBytes("F"), Bytes({1, 1, 2, 0, 3, 3}));
}

TEST_F(RecordFileTest, ReplaceFileSwapsTheContentsAndLeavesNoScratch) {
  WriteBytes("F", {1, 1, 1});
  ASSERT_EQ(chmod("F", 0640), 0);
  EXPECT_TRUE(ReplaceFile("F", "WRK1", 2, {Bytes{4, 4}, Bytes{5}}));
  EXPECT_EQ(ReadBytes("F"), Bytes({4, 4, 5, 0}));
  EXPECT_FALSE(Exists("WRK1"));
  struct stat st {};
  ASSERT_EQ(stat("F", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_TRUE(ReplaceFile("NEW", "WRK1", 2, {}));  // a missing file is made, empty
  EXPECT_TRUE(Exists("NEW"));
  EXPECT_EQ(ReadBytes("NEW"), Bytes{});
}

TEST_F(RecordFileTest, FailedReplaceLeavesTheOldFile) {
  WriteBytes("F", {1, 2, 3});
  ASSERT_EQ(mkdir("WRK1", 0755), 0);  // the scratch file cannot be made
  EXPECT_FALSE(ReplaceFile("F", "WRK1", 1, {Bytes{9}}));
  EXPECT_EQ(ReadBytes("F"), Bytes({1, 2, 3}));
}

TEST_F(RecordFileTest, OpenHandleKeepsTheOldFileAfterReplace) {
  WriteBytes("F", {1, 2});
  auto f = RecordFile::Open("F", 1, false);
  ASSERT_TRUE(WriteFileAtomically("F", "F.NEW", Bytes{7, 8, 9}));
  EXPECT_EQ(f->Count(), 2);  // documented: reopen after a rewrite
  auto g = RecordFile::Open("F", 1, false);
  EXPECT_EQ(g->Count(), 3);
}

TEST_F(RecordFileTest, AFailedWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    Bytes before;
    int record;
    size_t room;  // bytes the disk can still take
  } cases[] = {
      {"append cut short", {1, 1, 1, 1}, 2, 3},
      {"append with no room at all", {1, 1, 1, 1}, 2, 0},
      {"first record of an empty file", {}, 1, 2},
      {"short last record rewritten", {1, 1, 1, 1, 2, 2}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("F", c.before);
    auto f = RecordFile::Open("F", 4, false);
    ASSERT_TRUE(f.has_value());
    {
      const auto disk = FaultyDisk::FullAfter(c.room);
      EXPECT_FALSE(f->Write(c.record, Bytes{9, 9, 9, 9}));
    }
    EXPECT_EQ(ReadBytes("F"), c.before);
    EXPECT_EQ(f->Count(), static_cast<int>((c.before.size() + 3) / 4));
    {
      const auto disk = FaultyDisk::FullAfter(4);  // room enough: the same write goes through
      EXPECT_TRUE(f->Write(c.record, Bytes{9, 9, 9, 9}));
    }
  }
}

// The real thing: a process may not grow a file beyond RLIMIT_FSIZE, and the kernel then cuts the
// write short exactly as a full disk does.
TEST_F(RecordFileTest, AnAppendBeyondTheFileSizeLimitLeavesNoTornRecord) {
  WriteBytes("F", Bytes(1926, 7));
  auto f = RecordFile::Open("F", 1926, false);
  ASSERT_TRUE(f.has_value());
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 1926 + 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written = f->Write(2, Bytes(1926, 8));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes("F"), Bytes(1926, 7));
}
