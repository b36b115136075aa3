// The file layer seen from below: the calls that the system's writes make, in their order, and
// what each of them failing leaves on the disk.
#include "records/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/record_file.h"
#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

Bytes Records(int from, int to) {
  Bytes b;
  for (int k = from; k <= to; ++k) {
    const DataRecord r = NewRecord();
    b.insert(b.end(), r.begin(), r.end());
    b[b.size() - kDataRecordLength + 1] = static_cast<uint8_t>('0' + k);
  }
  return b;
}

// Every way the system puts new contents in a file's place: each goes through FileReplacement.
struct Replacement {
  const char* what;
  std::string name, scratch;
  Bytes before, after;
  std::function<bool()> replace;
};

std::vector<Replacement> Replacements() {
  return {
      {"WriteFileAtomically", "F", "WRK1", Bytes{1, 2, 3, 4}, Bytes{7, 8, 9},
       [] {
         return WriteFileAtomically("F", "WRK1", Bytes{7, 8, 9});
       }},
      {"DeleteRecord", "F", "WRK1", Bytes{1, 2, 3, 4}, Bytes{3, 4},
       [] {
         auto file = RecordFile::Open("F", 2, false);
         return file && DeleteRecord(*file, 1, "WRK1");
       }},
      {"ContentsReplacement", "D1000", "D1000.NEW", Records(1, 3), Records(4, 5),
       [] {
         auto replacement = ContentsReplacement::Begin("D1000");
         if (!replacement) return false;
         const Bytes after = Records(4, 5);
         return replacement->AppendInPlace(after.data(), 2) && replacement->Commit();
       }},
  };
}

long IndexOf(const std::vector<std::string>& log, const std::string& line) {
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == line) return static_cast<long>(i);
  }
  return -1;
}

// What a power cut at some call of a replacement could find wrong: "" when the scratch file is
// made, written, flushed, and only then renamed over the file, the directory flushed after the
// rename, and the file itself never changed in place before it.
std::string BrokenOrder(const std::vector<std::string>& log, const std::string& scratch,
                        const std::string& name) {
  const long renamed = IndexOf(log, "rename " + scratch + " " + name);
  const long synced = IndexOf(log, "sync " + scratch);
  long written = -1;
  for (long i = 0; i < static_cast<long>(log.size()); ++i) {
    if (log[static_cast<size_t>(i)] == "write " + scratch) written = i;
    const std::string& line = log[static_cast<size_t>(i)];
    // Opening the file (to read the records that stay) changes nothing.
    const bool onTheFile =
        line.size() > name.size() &&
        line.compare(line.size() - name.size() - 1, std::string::npos, " " + name) == 0 &&
        line.rfind("rename ", 0) != 0 && line.rfind("open ", 0) != 0;
    if ((renamed < 0 || i < renamed) && onTheFile) {
      return "the file is changed in place: " + line;
    }
  }
  if (IndexOf(log, "open " + scratch) < 0) return "the scratch file is not made";
  if (written < 0) return "nothing is written to the scratch file";
  if (renamed < 0) return "the scratch file is not renamed over the file";
  if (synced < written) return "the scratch file is written after its flush, or never flushed";
  if (renamed < synced) return "the scratch file is renamed before it is on the disk";
  if (IndexOf(log, "sync-directory .") < renamed) return "the rename is not flushed";
  return "";
}

// The kind of a logged call, and how many of its kind came before it, from 1.
std::pair<FaultyDisk::Call, int> CallAt(const std::vector<std::string>& log, size_t i) {
  const std::string kind = log[i].substr(0, log[i].find(' '));
  for (const FaultyDisk::Call call : FaultyDisk::kCalls) {
    if (kind != FaultyDisk::NameOfCall(call)) continue;
    int nth = 0;
    for (size_t k = 0; k <= i; ++k) nth += log[k].rfind(kind + " ", 0) == 0;
    return {call, nth};
  }
  ADD_FAILURE() << "a call of no kind: " << log[i];
  return {FaultyDisk::Call::kOpen, 0};
}

class FileIoTest : public InTempDir {
 protected:
  void Lay(const Replacement& r) {
    WriteBytes(r.name, r.before);
    ASSERT_EQ(chmod(r.name.c_str(), 0640), 0);
  }
  mode_t ModeOf(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
    return st.st_mode & 0777;
  }
};

TEST_F(FileIoTest, AReplacementFlushesTheNewFileBeforeItsRenameAndTheDirectoryAfter) {
  for (const Replacement& r : Replacements()) {
    SCOPED_TRACE(r.what);
    Lay(r);
    std::vector<std::string> log;
    {
      const auto disk = FaultyDisk::Watching();
      ASSERT_TRUE(r.replace());
      log = disk.Log();
    }
    EXPECT_EQ(BrokenOrder(log, r.scratch, r.name), "") << testing::PrintToString(log);
    EXPECT_EQ(ReadBytes(r.name), r.after);
    EXPECT_EQ(ModeOf(r.name), 0640u);
    EXPECT_FALSE(Exists(r.scratch));
  }
}

// Each call of a replacement fails in turn. Before the rename the file stays as it was, its
// permissions too; a failure after it (the directory's flush, the file opened again) finds the
// new contents in place. Giving the new file the old one's permissions is the one step that is
// done when it can be. The scratch file never stays.
TEST_F(FileIoTest, AReplacementFailingAtAnyCallLeavesTheOldOrTheNewFileAndNoScratch) {
  for (const Replacement& r : Replacements()) {
    Lay(r);
    std::vector<std::string> clean;
    {
      const auto disk = FaultyDisk::Watching();
      ASSERT_TRUE(r.replace());
      clean = disk.Log();
    }
    const long renamed = IndexOf(clean, "rename " + r.scratch + " " + r.name);
    for (size_t i = 0; i < clean.size(); ++i) {
      SCOPED_TRACE(testing::Message() << r.what << ": " << clean[i] << " fails");
      const auto [call, nth] = CallAt(clean, i);
      Lay(r);
      bool replaced;
      {
        const auto disk = FaultyDisk::Failing(call, nth, EIO);
        replaced = r.replace();
      }
      EXPECT_FALSE(Exists(r.scratch));
      if (static_cast<long>(i) > renamed || call == FaultyDisk::Call::kSetMode) {
        EXPECT_EQ(ReadBytes(r.name), r.after);
      } else {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(ReadBytes(r.name), r.before);
        EXPECT_EQ(ModeOf(r.name), 0640u);
      }
    }
  }
}

// An in-place write of a data file, or of any record file (a definition, a usage count), counts
// only once it is on the disk; any call of it that fails (the flush included) leaves the file
// byte for byte as it was.
TEST_F(FileIoTest, AnInPlaceWriteFailingAtAnyCallLeavesTheFileAsItWas) {
  Bytes shortLast = Records(1, 2);
  shortLast.resize(shortLast.size() - 100);
  struct Case {
    const char* what;
    Bytes before;
    int record;
  } cases[] = {
      {"a record overwritten", Records(1, 3), 2},
      {"a record appended", Records(1, 3), 4},
      {"a short last record completed and one appended", shortLast, 3},
  };
  const struct Writer {
    const char* what;
    std::function<bool(int)> write;
  } writers[] = {
      {"data file",
       [](int n) {
         auto file = DataFile::Open("D1000");
         return file && file->Write(n, NewRecord());
       }},
      {"record file",
       [](int n) {
         auto file = RecordFile::Open("D1000", kDataRecordLength, false);
         return file && file->Write(n, NewRecord());
       }},
  };
  for (const Writer& w : writers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << w.what << ", " << c.what);
      WriteBytes("D1000", c.before);
      std::vector<std::string> clean;
      {
        const auto disk = FaultyDisk::Watching();
        ASSERT_TRUE(w.write(c.record));
        clean = disk.Log();
      }
      EXPECT_NE(IndexOf(clean, "sync-data D1000"), -1) << "never flushed";
      for (size_t i = 0; i < clean.size(); ++i) {
        SCOPED_TRACE(testing::Message() << clean[i] << " fails");
        const auto [call, nth] = CallAt(clean, i);
        WriteBytes("D1000", c.before);
        {
          const auto disk = FaultyDisk::Failing(call, nth, EIO);
          EXPECT_FALSE(w.write(c.record));
        }
        EXPECT_EQ(ReadBytes("D1000"), c.before);
      }
    }
  }
}

// A file that a record file's open makes has its directory flushed after it, so that the name is
// on the disk with the records later flushed into it; an open of a file that is there changes
// nothing.
TEST_F(FileIoTest, AFileMadeByARecordFileOpenIsFlushedWithItsDirectory) {
  std::vector<std::string> log;
  {
    const auto disk = FaultyDisk::Watching();
    ASSERT_TRUE(RecordFile::Open("F", 2, true));
    log = disk.Log();
  }
  const long made = IndexOf(log, "open F");
  EXPECT_NE(made, -1) << testing::PrintToString(log);
  EXPECT_GT(IndexOf(log, "sync-directory ."), made) << testing::PrintToString(log);
  {
    const auto disk = FaultyDisk::Watching();
    ASSERT_TRUE(RecordFile::Open("F", 2, true));
    EXPECT_EQ(IndexOf(disk.Log(), "sync-directory ."), -1) << testing::PrintToString(disk.Log());
  }
}

TEST_F(FileIoTest, ARecordFileFlushIsADataFlushOfThatFileAndSaysWhenItFails) {
  auto file = RecordFile::Open("F", 2, true);
  ASSERT_TRUE(file && file->Write(1, Bytes{1, 2}));
  {
    const auto disk = FaultyDisk::Watching();
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(disk.Log(),
              std::vector<std::string>{"sync-data fd " + std::to_string(file->Descriptor())});
  }
  {
    const auto disk = FaultyDisk::Failing(FaultyDisk::Call::kSyncData, 1, EIO);
    EXPECT_FALSE(file->Flush());
  }
  file->Close();
  EXPECT_FALSE(file->Flush());
}

}  // namespace
