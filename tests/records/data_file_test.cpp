#include "records/data_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "records/store.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

// Record k of the test files: its number written at the front of a new record.
DataRecord Numbered(int k, char fill = ' ') {
  DataRecord rec = NewRecord();
  std::fill(rec.begin() + 1, rec.begin() + 1 + kDataTextLength, static_cast<uint8_t>(fill));
  const std::string text = std::to_string(k);
  // The number is padded with zeros to eight digits, so record 7 begins with 00000007 and the
  // filler starts right after it.
  PutFieldText(rec, {1, 8}, std::string(8 - text.size(), '0') + text);
  return rec;
}

// Both ends are included, and a range such as (20, 20) gives a single record.
Bytes Contents(int from, int to, char fill = ' ') {
  Bytes b;
  for (int k = from; k <= to; ++k) {
    const DataRecord r = Numbered(k, fill);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

Bytes Blanks(size_t n) { return Bytes(n, ' '); }

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DataFileTest : public InTempDir {
 protected:
  // Runs f in a child process that may write at most `limit` bytes into any file (writes past it
  // fail), and returns what f returned.
  bool WithFileSizeLimit(long long limit, const std::function<bool()>& f) {
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl {
        static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)
      };
      setrlimit(RLIMIT_FSIZE, &rl);
      _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

}  // namespace

TEST_F(DataFileTest, OpenCreatesAMissingFileEmpty) {
  // OpenExisting must come first: once Open has run, the file exists and this case can no longer
  // be seen.
  EXPECT_FALSE(DataFile::OpenExisting("D1000").has_value());
  EXPECT_FALSE(Exists("D1000"));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(Exists("D1000"));
  EXPECT_EQ(file->Count(), 0);
  EXPECT_FALSE(file->Read(1).has_value());
  DataFileReader reader(*file);
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(DataFile::OpenExisting("D1000").has_value());
}

TEST_F(DataFileTest, WritesInPlaceAndAppendsByNumber) {
  WriteBytes("D1000", Contents(1, 3));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Read(2), Numbered(2));

  EXPECT_TRUE(file->Write(2, Numbered(20, 'x')));
  EXPECT_TRUE(file->Write(4, Numbered(4)));
  EXPECT_FALSE(file->Write(6, Numbered(6)));  // would leave a gap
  EXPECT_FALSE(file->Write(0, Numbered(0)));
  EXPECT_EQ(file->Count(), 4);
  EXPECT_EQ(ReadBytes("D1000"), Join(Join(Contents(1, 1), Contents(20, 20, 'x')), Contents(3, 4)));
}

TEST_F(DataFileTest, AShortLastRecordIsARecordCompletedWithBlanks) {
  // 238 is the length byte that begins a record; the five bytes stand for a record cut off after
  // four characters of text.
  const Bytes tail = {238, 'T', 'A', 'I', 'L'};
  WriteBytes("D1000", Join(Contents(1, 2), tail));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Count(), 3);
  const Bytes completed = Join(tail, Blanks(kDataRecordLength - tail.size()));
  const DataRecord third = *file->Read(3);
  EXPECT_EQ(Bytes(third.begin(), third.end()), completed);

  // Appending writes the blanks that complete it, so its bytes stay where they were.
  EXPECT_TRUE(file->Write(4, Numbered(4)));
  EXPECT_EQ(ReadBytes("D1000"), Join(Join(Contents(1, 2), completed), Contents(4, 4)));
}

TEST_F(DataFileTest, RewritingAShortLastRecordWritesItWhole) {
  WriteBytes("D1000", Join(Contents(1, 1), Bytes{238, 'X'}));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->Write(2, Numbered(2)));
  EXPECT_EQ(ReadBytes("D1000"), Contents(1, 2));
}

TEST_F(DataFileTest, TheReaderGoesThroughEveryRecordAcrossItsBlocks) {
  const int n = 9000;  // a reader's block holds about a megabyte: these are a little over two
  WriteBytes("D1000", Contents(1, n));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  DataFileReader reader(*file);
  int k = 0;
  while (auto rec = reader.Next()) {
    ++k;
    ASSERT_EQ(reader.Number(), k);
    // Comparing the eight digits is enough to show a record skipped, repeated or read from the
    // wrong offset at a block's edge.
    ASSERT_EQ(FieldView(*rec, {1, 8}), FieldView(Numbered(k), {1, 8})) << k;
  }
  EXPECT_EQ(k, n);
  EXPECT_FALSE(reader.Failed());
}

TEST_F(DataFileTest, AFileCutAtAnyLengthReadsEveryByteItHolds) {
  const Bytes whole = Contents(1, 3);
  for (size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
    WriteBytes("D1000", cut);
    auto file = DataFile::Open("D1000");
    ASSERT_TRUE(file.has_value());
    // Rounds up: 240 bytes give 479 / 240 = 1 record, 241 give 480 / 240 = 2, and an empty file
    // gives 0.
    const int expected = static_cast<int>((length + kDataRecordLength - 1) / kDataRecordLength);
    EXPECT_EQ(file->Count(), expected);
    Bytes seen;
    DataFileReader reader(*file);
    while (auto rec = reader.Next()) seen.insert(seen.end(), rec->begin(), rec->end());
    EXPECT_EQ(reader.Number(), expected);
    ASSERT_EQ(seen.size(), static_cast<size_t>(expected) * kDataRecordLength);
    // The bytes of the cut file come first and unchanged, and blanks are added only behind them,
    // up to a full record.
    EXPECT_EQ(seen, Join(cut, Blanks(seen.size() - cut.size())));
    if (expected > 0) {
      const DataRecord last = *file->Read(expected);
      EXPECT_TRUE(std::equal(last.begin(), last.end(), seen.end() - kDataRecordLength));
    }
  }
}

TEST_F(DataFileTest, AFailedAppendLeavesTheFileAsItWas) {
  // The second case ends in a two-byte record, so an append must first complete it. That needs 238
  // blanks, the limit allows 100 more bytes, and the file still has to return to 482 bytes.
  for (const Bytes& before : {Contents(1, 2), Join(Contents(1, 2), Bytes{238, 'T'})}) {
    SCOPED_TRACE(before.size());
    WriteBytes("D1000", before);
    // Room for part of the new record only.
    const bool wrote = WithFileSizeLimit(static_cast<long long>(before.size()) + 100, [] {
      auto file = DataFile::Open("D1000");
      return file && file->Write(file->Count() + 1, Numbered(9));
    });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadBytes("D1000"), before);
  }
}

TEST_F(DataFileTest, AFailedRewriteOfAShortLastRecordLeavesItAsItWas) {
  const Bytes before = Join(Contents(1, 1), Bytes{238, 'T', 'A'});
  WriteBytes("D1000", before);
  // The file holds 243 bytes and a whole second record would end at 480, so the write can get no
  // further than byte 300 and must be undone.
  const bool wrote = WithFileSizeLimit(300, [] {
    auto file = DataFile::Open("D1000");
    return file && file->Write(2, Numbered(2));
  });
  EXPECT_FALSE(wrote);
  EXPECT_EQ(ReadBytes("D1000"), before);
}

TEST_F(DataFileTest, AReplacementTakesEffectOnlyWhenCommitted) {
  WriteBytes("D1000", Contents(1, 3));
  // The mode is set to 0640 so that the check after Commit can tell whether the new file took over
  // the old one's permissions.
  ASSERT_EQ(chmod("D1000", 0640), 0);
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  {
    // The replacement leaves this scope without Commit, so its destructor has to drop the new
    // contents and remove D1000.NEW.
    auto dropped = ContentsReplacement::Begin("D1000");
    ASSERT_TRUE(dropped.has_value());
    EXPECT_TRUE(dropped->Append(Numbered(7)));
  }
  EXPECT_EQ(ReadBytes("D1000"), Contents(1, 3));
  EXPECT_FALSE(Exists("D1000.NEW"));

  auto replacement = ContentsReplacement::Begin("D1000");
  ASSERT_TRUE(replacement.has_value());
  // Streamed from the open file while the new contents are written.
  DataFileReader reader(*file);
  while (auto rec = reader.Next()) {
    if (reader.Number() != 2) {
      ASSERT_TRUE(replacement->Append(*rec));
    }
  }
  EXPECT_EQ(ReadBytes("D1000"), Contents(1, 3));
  ASSERT_TRUE(replacement->Commit());
  EXPECT_EQ(replacement->Written(), 2);
  EXPECT_EQ(ReadBytes("D1000"), Join(Contents(1, 1), Contents(3, 3)));
  EXPECT_FALSE(Exists("D1000.NEW"));
  struct stat st {};
  ASSERT_EQ(stat("D1000", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // The open file goes on reading the contents it was opened with, and Reopen is needed to see the
  // committed ones. Old record 3 is then record 2.
  EXPECT_EQ(file->Count(), 3);  // still the old file
  ASSERT_TRUE(file->Reopen());
  EXPECT_EQ(file->Count(), 2);
  EXPECT_EQ(file->Read(2), Numbered(3));
}

// Another run's rewrite renames a new file over the one held open: a refresh finds that the
// name leads elsewhere and reopens, so the next write goes into the data file, not the old one.
// Through a link too; a file that stayed is kept as it is held.
TEST_F(DataFileTest, ARefreshFollowsTheNameToTheFileThatReplacedTheOneHeld) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link);
    Remove("D1000");
    Remove("STORE");
    if (link) {
      WriteBytes("STORE", Contents(1, 3));
      ASSERT_EQ(symlink("STORE", "D1000"), 0);
    } else {
      WriteBytes("D1000", Contents(1, 3));
    }
    auto held = DataFile::OpenExisting("D1000");
    ASSERT_TRUE(held.has_value());
    const int before = held->Descriptor();
    ASSERT_TRUE(held->Refresh());
    EXPECT_EQ(held->Descriptor(), before);

    auto replacement = ContentsReplacement::Begin("D1000");
    ASSERT_TRUE(replacement.has_value());
    for (int k : {3, 2, 1}) ASSERT_TRUE(replacement->Append(Numbered(k)));
    ASSERT_TRUE(replacement->Commit());

    ASSERT_TRUE(held->Refresh());
    ASSERT_TRUE(held->Write(1, Numbered(9)));
    EXPECT_EQ(ReadBytes("D1000"), Join(Contents(9, 9), Join(Contents(2, 2), Contents(1, 1))));
    EXPECT_EQ(ReadBytes(link ? "STORE" : "D1000"), ReadBytes("D1000"));
  }
  // A data file that is gone cannot be refreshed.
  auto held = DataFile::OpenExisting("D1000");
  ASSERT_TRUE(held.has_value());
  Remove("D1000");
  EXPECT_FALSE(held->Refresh());
}

TEST_F(DataFileTest, AReplacementThatCannotBeWrittenLeavesTheFileAsItWas) {
  WriteBytes("D1000", Contents(1, 3));
  // The limit holds ten records, 2400 bytes, against 5000 appended.
  const bool committed = WithFileSizeLimit(10 * kDataRecordLength, [] {
    auto replacement = ContentsReplacement::Begin("D1000");
    if (!replacement) return false;
    // The results of Append are not looked at here, so an earlier failed write must still make
    // Commit return false.
    for (int k = 1; k <= 5000; ++k) replacement->Append(Numbered(k));
    return replacement->Commit();
  });
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadBytes("D1000"), Contents(1, 3));
  // The lambda returns before the child calls _exit, so the replacement's destructor has run and
  // can clear the file away.
  EXPECT_FALSE(Exists("D1000.NEW"));
}

// A copy of a file that ends in a short record ends in the same bytes, also where room for more
// was taken at first; nothing can follow the last record.
TEST_F(DataFileTest, AReplacementEndsInTheLastRecordAsTheCopiedFileHoldsIt) {
  for (const size_t last : {size_t{1}, size_t{100}, size_t{kDataRecordLength}}) {
    SCOPED_TRACE(last);
    WriteBytes("D1000", Contents(1, 5));
    auto replacement = FileStore().Replace("D1000");
    ASSERT_TRUE(replacement);
    replacement->Expect(10);
    ASSERT_TRUE(replacement->Append(Numbered(1)) && replacement->Append(Numbered(2)));
    const DataRecord third = Numbered(3);
    ASSERT_TRUE(replacement->AppendLast(ByteView(third.data(), last)));
    EXPECT_FALSE(replacement->Append(Numbered(4)));
    EXPECT_FALSE(replacement->AppendLast(ByteView(third.data(), last)));
    EXPECT_EQ(replacement->Written(), 3);
    ASSERT_TRUE(replacement->Commit());
    EXPECT_EQ(ReadBytes("D1000"), Join(Contents(1, 2), Bytes(third.begin(), third.begin() + last)));
  }
}

TEST_F(DataFileTest, AWriterEmptiesItsFileAndWritesRecordsInOrder) {
  // Five old records are on disk, more than the three written, so any left behind would show at
  // the end.
  WriteBytes("WK2", Contents(1, 5));
  {
    auto writer = DataFileWriter::Create("WK2");
    ASSERT_TRUE(writer.has_value());
    writer->Expect(100);  // room for more than comes: the file still ends at the last record
    for (int k = 7; k <= 9; ++k) ASSERT_TRUE(writer->Append(Numbered(k)));
    EXPECT_EQ(writer->Written(), 3);
    EXPECT_TRUE(writer->Finish());
  }
  EXPECT_EQ(ReadBytes("WK2"), Contents(7, 9));
  auto dropped = DataFileWriter::Create("WK0");
  ASSERT_TRUE(dropped.has_value());
  dropped->Append(Numbered(1));
  // A discarded writer also removes the file that Create made, not just the record appended to it.
  dropped->Discard();
  EXPECT_FALSE(Exists("WK0"));
}

// Records handed over where they lie (runs of an image) and records copied keep their order,
// whatever the lengths of the runs and however they fall across the writer's blocks.
TEST_F(DataFileTest, RecordsInPlaceAndCopiedRecordsAreWrittenInTheirOrder) {
  const Bytes source = Contents(1, 20000);
  // A fixed seed gives the same runs each time, so a failure can be repeated.
  std::mt19937 random(5);
  Bytes expected;
  auto writer = DataFileWriter::Create("WK1");
  ASSERT_TRUE(writer.has_value());
  int at = 0;
  int written = 0;
  while (at < 20000) {
    // Short and long runs (the long ones are not copied), and single records between them.
    const int run = std::min(20000 - at, std::uniform_int_distribution<int>(0, 3)(random) == 0
                                             ? std::uniform_int_distribution<int>(300, 5000)(random)
                                             : std::uniform_int_distribution<int>(0, 40)(random));
    const size_t from = static_cast<size_t>(at) * kDataRecordLength;
    ASSERT_TRUE(writer->AppendInPlace(source.data() + from, static_cast<size_t>(run)));
    expected.insert(expected.end(), source.begin() + static_cast<long>(from),
                    source.begin() + static_cast<long>(from) + run * kDataRecordLength);
    at += run;
    // Carries the number of the last source record handed over, and the filler x tells the two
    // apart. single is gone after this turn of the loop, so the writer cannot rely on its bytes
    // later, whereas source lasts beyond Finish.
    const DataRecord single = Numbered(at, 'x');
    ASSERT_TRUE(writer->Append(single));
    expected.insert(expected.end(), single.begin(), single.end());
    written += run + 1;
  }
  EXPECT_EQ(writer->Written(), written);
  ASSERT_TRUE(writer->Finish());
  EXPECT_EQ(ReadBytes("WK1"), expected);
}

TEST_F(DataFileTest, AReplacementKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  const Bytes before = Contents(1, 20000);  // 4.8 MB
  const Bytes after = Contents(1, 20000, 'n');
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    WriteBytes("D1000", before);
    const pid_t child = fork();
    if (child == 0) {
      auto replacement = ContentsReplacement::Begin("D1000");
      if (!replacement) _exit(1);
      for (int k = 1; k <= 20000; ++k) replacement->Append(Numbered(k, 'n'));
      _exit(replacement->Commit() ? 0 : 1);
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 40000)(random));
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);
    const Bytes now = ReadBytes("D1000");
    EXPECT_TRUE(now == before || now == after) << "D1000 holds " << now.size() << " bytes";
  }
}
