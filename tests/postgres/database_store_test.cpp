// The data files' operations on the database store, side by side with the files' store: what a
// program sees must not tell them apart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "records/data_file.h"
#include "records/data_file_image.h"
#include "records/database_store.h"
#include "records/store_setting.h"
#include "tests/postgres/database.h"
#include "tests/support/e2e.h"

namespace records {
namespace {

DataRecord Rec(char c) {
  DataRecord rec;
  rec.fill(static_cast<uint8_t>(c));
  rec[0] = ' ';
  rec[239] = 0xFE;
  return rec;
}

std::string Text(RecordView rec) { return std::string(rec.begin(), rec.end()); }

// Everything a program can see of data file D1000 of dir, as text.
std::string Seen(const std::string& dir) {
  std::optional<DataFile> file = DataFile::OpenExisting(dir + "/D1000");
  if (!file) return "missing";
  std::string seen = std::to_string(file->Count()) + " " + std::to_string(file->Size()) + ":";
  for (int n = 0; n <= file->Count() + 1; ++n) {
    const std::optional<DataRecord> rec = file->Read(n);
    seen += rec ? std::string(1, static_cast<char>((*rec)[1])) : "-";
  }
  DataFileReader reader(*file);
  seen += " read:";
  while (const std::optional<RecordView> rec = reader.Next()) seen += static_cast<char>((*rec)[1]);
  if (reader.Failed()) seen += " failed";
  const std::optional<DataFileImage> image = DataFileImage::Of(*file);
  seen += " image:";
  if (!image) return seen + "none";
  for (size_t i = 0; i < image->Size(); ++i) seen += Text((*image)[i]).substr(1, 1);
  return seen;
}

// The same steps in a directory of files and in one whose records are in the database.
TEST_F(DatabaseTest, DataFilesBehaveAsInFiles) {
  testsupport::TempDir files;
  const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> steps = {
      {"made", [](const std::string& d) { return DataFile::Open(d + "/D1000").has_value(); }},
      {"appended",
       [](const std::string& d) {
         std::optional<DataFile> f = DataFile::Open(d + "/D1000");
         return f->Write(1, Rec('a')) && f->Write(2, Rec('b')) && f->Write(3, Rec('c'));
       }},
      {"past the end refused",
       [](const std::string& d) { return !DataFile::Open(d + "/D1000")->Write(5, Rec('x')); }},
      {"written in place",
       [](const std::string& d) { return DataFile::Open(d + "/D1000")->Write(2, Rec('B')); }},
      {"replaced",
       [](const std::string& d) {
         auto r = ContentsReplacement::Begin(d + "/D1000");
         return r && r->Append(Rec('x')) && r->Append(Rec('y')) && r->Commit();
       }},
      {"replaced, the last record short",
       [](const std::string& d) {
         auto r = StoreOf(d + "/D1000").Replace(d + "/D1000");
         const DataRecord last = Rec('s');
         return r && r->Append(Rec('r')) && r->AppendLast(ByteView(last.data(), 100)) &&
                !r->Append(Rec('t')) && r->Commit();
       }},
      {"appended after the short record",
       [](const std::string& d) { return DataFile::Open(d + "/D1000")->Write(3, Rec('u')); }},
      {"replacement dropped",
       [](const std::string& d) {
         auto r = ContentsReplacement::Begin(d + "/D1000");
         return r && r->Append(Rec('z'));
       }},
      {"replaced by nothing",
       [](const std::string& d) {
         auto r = ContentsReplacement::Begin(d + "/D1000");
         return r && r->Commit();
       }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(step(files.path()));
    ASSERT_TRUE(step(dir_.path()));
    EXPECT_EQ(Seen(dir_.path()), Seen(files.path()));
  }
  EXPECT_FALSE(dir_.exists("D1000"));  // nothing of it in the directory
  EXPECT_EQ(Sql("SELECT count(*) FROM d1000"), "0");
  EXPECT_EQ(Seen(dir_.path() + "/nowhere"), "missing");
  EXPECT_FALSE(DataFile::OpenExisting(dir_.file("D1001")));
}

TEST_F(DatabaseTest, ARewriteIsSeenWholeOrNotAtAll) {
  std::optional<DataFile> file = DataFile::Open(dir_.file("D1000"));
  ASSERT_TRUE(file->Write(1, Rec('a')) && file->Write(2, Rec('b')));
  auto rewrite = ContentsReplacement::Begin(dir_.file("D1000"));
  ASSERT_TRUE(rewrite);
  for (char c : std::string("vwxyz")) ASSERT_TRUE(rewrite->Append(Rec(c)));
  // Until it commits, every reader sees the old records.
  EXPECT_EQ(Seen(dir_.path()), "2 480:-ab- read:ab image:ab");
  EXPECT_EQ(Sql("SELECT count(*) FROM d1000"), "2");
  ASSERT_TRUE(rewrite->Commit());
  EXPECT_EQ(Seen(dir_.path()), "5 1200:-vwxyz- read:vwxyz image:vwxyz");
  // Each record's bytes exactly, deleted mark and spare byte included.
  EXPECT_EQ(Sql("SELECT encode(substr(record, 239, 2), 'hex') FROM d1000 WHERE number = 5"),
            "7afe");

  // A table that another client left with a gap in its numbers is not read as records.
  Sql("UPDATE d1000 SET number = 50 WHERE number = 5");
  EXPECT_FALSE(DataFileImage::Of(*file));
  EXPECT_EQ(StoreOf(dir_.file("D1000")).Failure(), "DATABASE REFUSED THE REQUEST  ");
  // Nor is its last number taken for the room its records need.
  Sql("UPDATE d1000 SET number = 2000000000 WHERE number = 50");
  EXPECT_FALSE(DataFileImage::Of(*file));
}

TEST_F(DatabaseTest, LocksMeetAcrossRunsAndWithinOne) {
  DatabaseStore other(ConnectionString());  // a second run's connection
  Store& mine = StoreOf(dir_.file("D1000"));
  {
    std::optional<Lock> reading = mine.TakeFile("D1000", false);
    ASSERT_TRUE(reading && reading->Held());
    EXPECT_TRUE(other.TakeFile("D1000", false));
    EXPECT_FALSE(other.TakeFile("D1000", true));
    EXPECT_FALSE(mine.TakeFile("D1000", true));  // one run's own locks meet as two runs' do
    EXPECT_TRUE(other.TakeFile("D1001", true));
    std::optional<Lock> record = mine.TakeRecord("D1000", 7);
    ASSERT_TRUE(record);
    EXPECT_FALSE(other.TakeRecord("D1000", 7));
    EXPECT_FALSE(mine.TakeRecord("D1000", 7));
    EXPECT_TRUE(other.TakeRecord("D1000", 8));
    std::optional<Lock> end = other.TakeFileEnd("D1000");
    ASSERT_TRUE(end);
    EXPECT_FALSE(mine.TakeFileEnd("D1000"));
  }
  // Let go of, they are free to the other run.
  std::optional<Lock> alone = other.TakeFile("D1000", true);
  ASSERT_TRUE(alone);
  EXPECT_FALSE(mine.TakeFile("D1000", false));
  alone->Release();
  EXPECT_TRUE(mine.TakeFile("D1000", true));
}

// A connection the server ends (restarted, or cut off by an administrator) is made again by the
// next thing asked; what it held went with it, and is not counted as held.
TEST_F(DatabaseTest, AConnectionTheServerEndedIsMadeAgain) {
  std::optional<DataFile> file = DataFile::Open(dir_.file("D1000"));
  ASSERT_TRUE(file && file->Write(1, Rec('a')));
  Store& mine = StoreOf(dir_.file("D1000"));
  std::optional<Lock> held = mine.TakeFile("D1000", true);
  ASSERT_TRUE(held);
  const std::string others =
      " FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
  Sql("SELECT count(pg_terminate_backend(pid))" + others);
  for (int tries = 0; tries < 500 && Sql("SELECT count(*)" + others) != "0"; ++tries) {
    usleep(10000);  // ended as the server gets to it
  }
  DatabaseStore other(ConnectionString());
  EXPECT_TRUE(other.TakeFile("D1000", true));
  EXPECT_EQ(Seen(dir_.path()), "1 240:-a- read:a image:a");
  EXPECT_TRUE(mine.TakeFile("D1000", true));  // the old lock is not counted as held
  held.reset();
}

TEST_F(DatabaseTest, AnUnreachableOrUnreadableSettingNeverFallsBackToFiles) {
  testsupport::TempDir nowhere;
  nowhere.write("LORVEN.DB", "host=" + nowhere.path() + " dbname=none\n");
  EXPECT_FALSE(DataFile::Open(nowhere.file("D1000")));
  EXPECT_EQ(StoreOf(nowhere.file("D1000")).Failure(), "DATABASE CANNOT BE REACHED  ");
  nowhere.write("LORVEN.DB", "  \n\n");
  EXPECT_FALSE(DataFile::Open(nowhere.file("D1000")));
  EXPECT_FALSE(ContentsReplacement::Begin(nowhere.file("D1000")));
  EXPECT_FALSE(TakeFile(nowhere.file("D1000"), false));
  EXPECT_FALSE(nowhere.exists("D1000"));
  // The runner's scratch files stay files whatever the store.
  EXPECT_TRUE(DataFile::Open(nowhere.file("WK0")));
}

}  // namespace
}  // namespace records
