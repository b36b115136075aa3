// The driver's commands on a directory whose records are in the database: `lorven store push` and
// `pull` moving the demo application's data files there and back, and check, export and import
// telling and writing what they do on files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/database_store.h"
#include "records/store_setting.h"
#include "tests/postgres/database.h"
#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace records {
namespace {

constexpr const char* kDataFiles[] = {"D1000", "D1001"};

// Two data files' bytes, told apart by their lengths and their first difference rather than
// shown whole.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes, expected " << expected.size()
                                       << "; the first difference at byte " << at;
}

class StoreCommandTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const testsupport::RunResult made =
        testsupport::RunScripted(dir_.path(), "lorven-demo", {"demo"}, "");
    ASSERT_EQ(made.status, 0) << made.stderrText;
    demo_ = dir_.file("demo");
    dir_.write("demo/LORVEN.DB", ConnectionString() + "\n");
  }

  testsupport::RunResult Lorven(const std::string& dir, const std::vector<std::string>& args,
                                const std::string& input = "") {
    return testsupport::RunScripted(dir, "lorven", args, input);
  }

  // A directory of its own with the demo's application and none of its data files; with the
  // store setting, unless told otherwise.
  std::string Application(const std::string& name, bool setting = true) {
    const std::string copy = dir_.file(name);
    fs::create_directory(copy);
    for (const auto& e : fs::directory_iterator(demo_)) {
      const std::string file = e.path().filename().string();
      if (file[0] == 'D' || (!setting && file == kStoreSettingName)) continue;
      fs::copy_file(e.path(), copy + "/" + file);
    }
    return copy;
  }

  std::string Read(const std::string& dir, const std::string& name) {
    return dir_.read(fs::relative(dir + "/" + name, dir_.path()).string());
  }

  // Every byte of a data file's table, in the order of its records ("" when it has none).
  std::string Table(const std::string& dataFile) {
    const std::string hex = Sql(
        "SELECT coalesce(encode(string_agg(record, ''::bytea ORDER BY number), 'hex'), '') FROM " +
        TableOf(dataFile));
    std::string bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2) {
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    }
    return bytes;
  }

  std::string demo_;
};

// The demo's invoices cut short, so that the last record holds 100 bytes: a file's length need
// not be a whole number of records, and the copies keep it.
TEST_F(StoreCommandTest, APushAndAPullGiveEveryDataFileBackByteForByte) {
  const std::string whole = Read(demo_, "D1001");
  const std::string invoices = whole.substr(0, whole.size() - 140);
  dir_.write("demo/D1001", invoices);
  const std::string clients = Read(demo_, "D1000");
  const testsupport::RunResult pushed = Lorven(demo_, {"store", "push"});
  ASSERT_EQ(pushed.status, 0) << pushed.stderrText;
  EXPECT_EQ(pushed.stdoutText,
            "40 records copied from D1000 (CLIENTS) into the database.\n"
            "411 records copied from D1001 (INVOICES) into the database.\n");
  EXPECT_EQ(pushed.stderrText, "");
  EXPECT_TRUE(SameBytes(Table("D1000"), clients));
  EXPECT_TRUE(SameBytes(Table("D1001"), invoices));
  EXPECT_EQ(Sql("SELECT octet_length(record) FROM d1001 WHERE number = 411"), "100");

  // Into another directory that names the database, and into the demo's once its files are gone.
  const std::string elsewhere = Application("elsewhere");
  for (const std::string& dir : {elsewhere, demo_}) {
    SCOPED_TRACE(dir);
    for (const char* file : kDataFiles) fs::remove(dir + "/" + file);
    const testsupport::RunResult pulled = Lorven(dir, {"store", "pull"});
    ASSERT_EQ(pulled.status, 0) << pulled.stderrText;
    EXPECT_EQ(pulled.stdoutText,
              "40 records copied from the database into D1000 (CLIENTS).\n"
              "411 records copied from the database into D1001 (INVOICES).\n");
    EXPECT_TRUE(SameBytes(Read(dir, "D1000"), clients));
    EXPECT_TRUE(SameBytes(Read(dir, "D1001"), invoices));
    EXPECT_FALSE(fs::exists(dir + "/D1000.NEW"));
  }
}

// Nothing is overwritten without --replace, and a refusal is decided for every file before any
// is copied: a file that could go is not copied either.
TEST_F(StoreCommandTest, WhatHoldsRecordsIsOverwrittenOnlyWhenAskedAndARefusalChangesNothing) {
  const std::string clients = Read(demo_, "D1000");
  const std::string invoices = Read(demo_, "D1001");
  ASSERT_EQ(Lorven(demo_, {"store", "push"}).status, 0);
  Sql("DELETE FROM d1000");
  const std::string fewer = invoices.substr(0, invoices.size() - 240);
  dir_.write("demo/D1001", fewer);

  const testsupport::RunResult refused = Lorven(demo_, {"store", "push"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.stdoutText, "");
  EXPECT_EQ(refused.stderrText,
            "lorven store push: D1001 (INVOICES): its table in the database holds 411 records "
            "already\n"
            "lorven store push: refused; nothing was copied. --replace overwrites what the "
            "tables hold.\n");
  EXPECT_TRUE(SameBytes(Table("D1000"), ""));
  EXPECT_TRUE(SameBytes(Table("D1001"), invoices));

  const testsupport::RunResult replaced = Lorven(demo_, {"store", "push", "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.stderrText;
  EXPECT_TRUE(SameBytes(Table("D1000"), clients));
  EXPECT_TRUE(SameBytes(Table("D1001"), fewer));

  // Back the other way: the database's records differ from the files', which hold some.
  Sql("DELETE FROM d1001 WHERE number > 5");
  const std::string five = fewer.substr(0, 5 * 240);
  fs::remove(demo_ + "/D1000");
  const testsupport::RunResult kept = Lorven(demo_, {"store", "pull"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.stderrText,
            "lorven store pull: D1001 (INVOICES): the file holds 410 records already\n"
            "lorven store pull: refused; nothing was copied. --replace overwrites what the files "
            "hold.\n");
  EXPECT_FALSE(fs::exists(demo_ + "/D1000"));
  EXPECT_TRUE(SameBytes(Read(demo_, "D1001"), fewer));
  EXPECT_FALSE(fs::exists(demo_ + "/D1001.NEW"));

  const testsupport::RunResult overwritten = Lorven(demo_, {"store", "pull", "--replace"});
  ASSERT_EQ(overwritten.status, 0) << overwritten.stderrText;
  EXPECT_TRUE(SameBytes(Read(demo_, "D1000"), clients));
  EXPECT_TRUE(SameBytes(Read(demo_, "D1001"), five));
}

// Refused by the directory's role or a data file's lock, or without a database to go to, a copy
// says why and copies nothing.
TEST_F(StoreCommandTest, ACopyThatCannotBeMadeSaysWhyAndCopiesNothing) {
  const std::string invoices = Read(demo_, "D1001");
  {
    const std::optional<Lock> running = testsupport::HoldRole(demo_, false);
    ASSERT_TRUE(running);
    const testsupport::RunResult refused = Lorven(demo_, {"store", "push"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.stderrText,
              "lorven store push: other users are working in this directory; nothing was "
              "changed. Try again when they have finished.\n");
  }
  {
    // A run of another directory that names the database, rewriting the invoices.
    const std::optional<Lock> rewriting = testsupport::HoldFile(demo_, "D1001", true);
    ASSERT_TRUE(rewriting);
    for (const char* way : {"push", "pull"}) {
      const testsupport::RunResult refused = Lorven(demo_, {"store", way});
      EXPECT_EQ(refused.status, 3) << way;
      EXPECT_EQ(refused.stderrText, std::string("lorven store ") + way +
                                        ": D1001 (INVOICES): FILE IN USE BY ANOTHER USER\n");
    }
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_tables WHERE tablename LIKE 'd1%'"), "0");

  const std::string bare = Application("bare", false);
  fs::copy_file(demo_ + "/D1001", bare + "/D1001");
  for (const char* way : {"push", "pull"}) {
    const testsupport::RunResult nowhere = Lorven(bare, {"store", way});
    EXPECT_EQ(nowhere.status, 1) << way;
    EXPECT_EQ(nowhere.stderrText, std::string("lorven store ") + way +
                                      ": this directory has no LORVEN.DB to name the database (a "
                                      "libpq connection string); nothing was copied.\n");
  }
  EXPECT_TRUE(SameBytes(Read(bare, "D1001"), invoices));

  // A database that cannot be reached is told by every command, none of them taking the files
  // for the records.
  dir_.write("bare/LORVEN.DB", "host=" + dir_.file("bare") + " dbname=none\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case unreached[] = {
      {{"store", "push"},
       1,
       "",
       "lorven store push: D1000 (CLIENTS): DATABASE CANNOT BE REACHED\n"},
      {{"store", "pull"},
       1,
       "",
       "lorven store pull: D1000 (CLIENTS): DATABASE CANNOT BE REACHED\n"},
      {{"export", "INVOICES"},
       1,
       "",
       "lorven export: D1001 (INVOICES): DATABASE CANNOT BE REACHED\n"},
      {{"check"},
       1,
       "D1000 (CLIENTS): cannot be read: DATABASE CANNOT BE REACHED\n"
       "D1001 (INVOICES): the file D1001 is not read: the records are in the database that "
       "LORVEN.DB names (lorven store pull refuses to overwrite it while it holds records)\n"
       "D1001 (INVOICES): cannot be read: DATABASE CANNOT BE REACHED\n",
       ""},
  };
  for (const Case& c : unreached) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const testsupport::RunResult told = Lorven(bare, c.args);
    EXPECT_EQ(told.status, c.status);
    EXPECT_EQ(told.stdoutText, c.out);
    EXPECT_EQ(told.stderrText, c.err);
  }
  EXPECT_TRUE(SameBytes(Read(bare, "D1001"), invoices));
}

// What check and export tell and write of the demo is the same whichever store holds its
// records, and so is what an import makes of a data file.
TEST_F(StoreCommandTest, CheckExportAndImportDoOnTheDatabaseWhatTheyDoOnFiles) {
  // A damaged record, so that the check and the exports have something to tell.
  std::string invoices = Read(demo_, "D1001");
  invoices.replace(240 * 6 + 12, 3, "x?z");
  dir_.write("demo/D1001", invoices);
  const std::string files = Application("files", false);
  for (const char* file : kDataFiles) fs::copy_file(demo_ + "/" + file, files + "/" + file);
  ASSERT_EQ(Lorven(demo_, {"store", "push"}).status, 0);

  // The files left beside the database are not its records, and check says so.
  const testsupport::RunResult beside = Lorven(demo_, {"check"});
  EXPECT_EQ(beside.status, 1);
  for (const char* file : kDataFiles) {
    EXPECT_NE(beside.stdoutText.find(std::string(file) + " is not read: the records are in the "
                                                         "database that LORVEN.DB names"),
              std::string::npos)
        << beside.stdoutText;
  }
  for (const char* file : kDataFiles) fs::remove(demo_ + "/" + file);

  const std::string csv =
      "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT,PAID\r\n"
      "20001,1001,1987-03-05,Lamp,2,10.50,21.00,N\r\n";
  const std::vector<std::vector<std::string>> commands = {
      {"check"},
      {"export", "CLIENTS"},
      {"export", "--stored-dates", "INVOICES"},
      {"export", "--sqlite", "all.db"},
      {"import", "INVOICES", "-"},
      {"export", "INVOICES"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1 % command.size()]);
    const testsupport::RunResult onFiles = Lorven(files, command, csv);
    const testsupport::RunResult onDatabase = Lorven(demo_, command, csv);
    EXPECT_EQ(onDatabase.status, onFiles.status) << onDatabase.stderrText;
    EXPECT_EQ(onDatabase.stdoutText, onFiles.stdoutText);
    EXPECT_EQ(onDatabase.stderrText, onFiles.stderrText);
  }
  EXPECT_NE(Read(files, "all.db"), "");
  EXPECT_TRUE(SameBytes(Read(demo_, "all.db"), Read(files, "all.db")));
  EXPECT_TRUE(SameBytes(Table("D1001"), Read(files, "D1001")));
  EXPECT_FALSE(fs::exists(demo_ + "/D1001"));
}

}  // namespace
}  // namespace records
