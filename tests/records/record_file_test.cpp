#include "records/record_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

// Six bytes at four per record count as two records, since the count rounds up. Read fills the
// missing tail with zeros; ReadPresent returns just the bytes that are there, so a caller can tell
// padding from data.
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

// Record 2 has only one of its two bytes. Record 3 must still start at offset 4, so the byte at
// offset 3 is filled with zero first; without that, the new record would begin inside the old one.
TEST_F(RecordFileTest, WritingAfterAShortLastRecordKeepsItsBytes) {
  WriteBytes("F", {1, 1, 2});
  auto f = RecordFile::Open("F", 2, false);
  ASSERT_TRUE(f->Write(3, Bytes{3, 3}));
  EXPECT_EQ(ReadBytes("F"), Bytes({1, 1, 2, 0, 3, 3}));
}

TEST_F(RecordFileTest, ReplaceFileSwapsTheContentsAndLeavesNoScratch) {
  WriteBytes("F", {1, 1, 1});
  // A mode set by hand makes the later check meaningful: contents swapped in from a new scratch
  // file must still carry the permissions of the file they replace.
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

// Through symbolic links a replacement puts the new contents in the place of the file they lead
// to, its scratch file beside that one; the links stay as they were.
TEST_F(RecordFileTest, AReplacementThroughLinksReplacesTheFileTheyLeadTo) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  const std::string absolute = std::filesystem::current_path() / "sub/F";
  struct Link {
    const char* name;
    std::string to;
  } links[] = {{"L", "sub/F"}, {"LL", "L"}, {"A", absolute}, {"sub/G", "H"}, {"M", "sub/G"}};
  for (const Link& l : links) ASSERT_EQ(symlink(l.to.c_str(), l.name), 0) << l.name;
  struct Case {
    const char* name;
    std::string replaced;
  } cases[] = {{"L", "sub/F"},   // into another directory
               {"LL", "sub/F"},  // a link to a link
               {"A", absolute},  // named from the root
               {"M", "sub/H"},   // through a link whose relative name is read in sub
               {"F2", "F2"}};    // no link: the name itself
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplacedName(c.name), c.replaced);
    WriteBytes("sub/F", {1, 2, 3});
    Remove("sub/H");
    ASSERT_TRUE(WriteFileAtomically(c.name, std::string(c.name) + ".NEW", Bytes{7, 8}));
    EXPECT_EQ(ReadBytes(c.replaced), Bytes({7, 8}));
    for (const Link& l : links) {
      EXPECT_EQ(std::filesystem::read_symlink(l.name), l.to) << l.name;
    }
    EXPECT_FALSE(Exists(std::string(c.name) + ".NEW"));
    EXPECT_FALSE(Exists("sub/" + std::string(c.name) + ".NEW"));
  }
  // Links that go round are no file to replace.
  ASSERT_EQ(symlink("R", "R"), 0);
  EXPECT_FALSE(WriteFileAtomically("R", "R.NEW", Bytes{1}));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(Exists("R.NEW"));
}

// The new file is the old one's in everything but its contents. Root can give it to another
// user; an ordinary user's own file keeps its owner anyway.
TEST_F(RecordFileTest, AReplacementKeepsTheOwnerTheGroupAndTheMode) {
  WriteBytes("F", {1, 2, 3});
  ASSERT_EQ(chmod("F", 0604), 0);  // a mode no umask gives a new file
  if (geteuid() == 0) {
    ASSERT_EQ(chown("F", 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat("F", &before), 0);
  ASSERT_TRUE(WriteFileAtomically("F", "F.NEW", Bytes{4}));
  auto file = RecordFile::Open("F", 1, false);
  ASSERT_TRUE(file && DeleteRecord(*file, 1, "WRK1"));
  struct stat after {};
  ASSERT_EQ(stat("F", &after), 0);
  EXPECT_EQ(ReadBytes("F"), Bytes{});
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// What a rename could take the place of but no replacement may: a file this user may not write
// (the rename needs only the directory's permission), a directory, a device, a FIFO. Each is
// refused before anything is made and stays what it was. Root writes any file, so the file
// without write permission is tried by another user, in a child process.
TEST_F(RecordFileTest, OnlyARegularFileThisUserMayWriteIsReplaced) {
  EXPECT_TRUE(MayReplace("MISSING"));
  WriteBytes("W", {1});
  EXPECT_TRUE(MayReplace("W"));
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  ASSERT_EQ(symlink("/dev/null", "NULL"), 0);
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"FIFO", ENOTSUP}, {"DIR", EISDIR}, {"NULL", ENOTSUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_FALSE(MayReplace(c.name));
    EXPECT_EQ(errno, c.error);
    EXPECT_FALSE(WriteFileAtomically(c.name, std::string(c.name) + ".NEW", Bytes{9}));
    EXPECT_FALSE(Exists(std::string(c.name) + ".NEW"));
  }
  struct stat st {};
  EXPECT_TRUE(stat("FIFO", &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(lstat("NULL", &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));

  // A file without write permission in a directory that is anyone's to write, where a rename
  // would go through; and one that anyone may write in a directory that no one may.
  WriteBytes("RO", {1, 2, 3});
  ASSERT_EQ(chmod("RO", 0444), 0);
  ASSERT_EQ(chmod(".", 0777), 0);
  ASSERT_EQ(mkdir("SHUT", 0755), 0);
  WriteBytes("SHUT/RW", {4, 5});
  ASSERT_EQ(chmod("SHUT/RW", 0666), 0);
  ASSERT_EQ(chmod("SHUT", 0555), 0);
  const auto refused = [] {
    for (const char* name : {"RO", "SHUT/RW"}) {
      errno = 0;
      if (MayReplace(name) || errno != EACCES) return false;
      if (WriteFileAtomically(name, std::string(name) + ".NEW", Bytes{9}) || errno != EACCES) {
        return false;
      }
    }
    return true;
  };
  if (geteuid() == 0) {
    const pid_t child = fork();
    if (child == 0) {
      _exit(setgid(65534) == 0 && setuid(65534) == 0 && refused() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    EXPECT_TRUE(refused());
  }
  EXPECT_EQ(ReadBytes("RO"), Bytes({1, 2, 3}));
  EXPECT_EQ(ReadBytes("SHUT/RW"), Bytes({4, 5}));
  EXPECT_FALSE(Exists("RO.NEW"));
  ASSERT_EQ(chmod("SHUT", 0755), 0);  // for the directory to be removed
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
  // The name F now leads to a new file, while f still holds the old one with its two bytes. Only a
  // handle opened afterwards, such as g, sees three records.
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
      // The same handle is used again, so a failed write must not leave it unusable.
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
  // By default SIGXFSZ ends the process; when it is ignored, the write reports an error instead.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
  // again. A second record would end at 3852 bytes, so it is cut after 1000 of its 1926.
  limit.rlim_cur = 1926 + 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The result is kept and checked only after the limit and the signal handler are restored, since
  // both apply to the whole test process.
  const bool written = f->Write(2, Bytes(1926, 8));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes("F"), Bytes(1926, 7));
}
