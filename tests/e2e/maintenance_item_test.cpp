// LVRUN's file maintenance items end to end, with programs made by LVPROG: sort, clear, add data
// to EOF and compress on real data files, byte for byte; a "to" file that is missing or of
// another layout; a sum too large for its field; files this user may not write, and a data file
// that is a symbolic link; and kills at random moments of each item, after which neither file
// has lost a record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/chain.h"
#include "tests/e2e/items_fixture.h"

namespace {

using designertest::Pad;
using itemtest::ArchiveRecord;
using runtest::Deleted;
using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

using itemtest::kAddKeys;
using itemtest::kClearKeys;
using itemtest::kCompressKeys;
using itemtest::kLineBrowseKeys;
using itemtest::kLineUpdateKeys;
using itemtest::kSortKeys;

class MaintenanceItemTest : public itemtest::Items {};

using itemtest::Stock;

// Stock() as the sort item leaves it.
std::string SortedStock() {
  return Records({Record("A1", "SCREWS", "1234", "12345.67", "     2", "06-30-87"),
                  Record("A1", "WASHERS", "   3", "    0.25", "     4", "01-10-87"),
                  Record("B2", "ANCHORS", "   7", "   12.00", "     1", "02-01-87"),
                  Record("B2", "BOLTS", "  12", "    1.50", "    10", "03-05-87"),
                  Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87")});
}

// A CSV file of one record for STOCK, and the record it adds.
const char kStockCsv[] = "CODE,NAME,QTY,PRICE,SOLD,WHEN\r\nD4,NAILS,9,1.25,2,1987-03-05\r\n";
std::string ImportedRecord() {
  return Record("D4", "NAILS", "   9", "    1.25", "     2", "03-05-87");
}

TEST_F(MaintenanceItemTest, SortOrdersByTheSecondKeyThenTheFirstAndDropsDeletedRecords) {
  MakeProgram("SORT", kSortKeys);
  dir.write("D1000", Stock());
  const RunResult r = RunProgram(1, "");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), SortedStock());
  EXPECT_FALSE(dir.exists("D1000.NEW"));
}

TEST_F(MaintenanceItemTest, ClearBlanksTheFieldsOfTheSelectedRecordsWhichThenFollowTheOthers) {
  MakeProgram("CLEAR", kClearKeys);
  dir.write("D1000", Stock());
  const RunResult r = RunProgram(1, "<Dump:asked>A1<Enter>A1<Enter><Dump:done>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const testsupport::ScreenDump& asked = Shot(r, "asked");
  EXPECT_EQ(asked.at(5, 10, 28), "Clear records in file STOCK ");
  EXPECT_EQ(asked.at(7, 9, 17), "Data entered by :");
  EXPECT_EQ(dir.read("D1000"),
            Records({Record("B2", "BOLTS", "  12", "    1.50", "    10", "03-05-87"),
                     Record("B2", "ANCHORS", "   7", "   12.00", "     1", "02-01-87"),
                     Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87"),
                     Record("A1", "WASHERS", "", "    0.25", "", "01-10-87"),
                     Record("A1", "SCREWS", "", "12345.67", "", "06-30-87")}));
}

TEST_F(MaintenanceItemTest, ClearingEveryFieldOfARecordDeletesIt) {
  // Every field of STOCK cleared: the records cleared disappear.
  MakeProgram("WIPE",
              "42<Enter><Enter><Down><Enter><Down><Enter><Down><Enter><Down><Enter><Down><Enter>"
              "<Esc>");
  dir.write("D1000", Stock());
  const RunResult r = RunProgram(1, "");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), "");
}

TEST_F(MaintenanceItemTest, AddDataToEofCopiesTheSelectedRecordsThroughTheFieldMap) {
  MakeProgram("ADD", kAddKeys);
  dir.write("D1000", Stock());
  const std::string archive = ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80");
  dir.write("D1001", archive);
  const RunResult r = RunProgram(1, "<Dump:asked>A1<Enter>B1<Enter>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "asked").at(5, 10, 49),
            "Add data from file STOCK to file " + Pad("ARCHIVE", 20).substr(0, 16));
  // CODE cut to its first 4 characters, QTY and PRICE to their last 3 and 7; SOLD goes
  // nowhere.
  EXPECT_EQ(dir.read("D1001"), archive +
                                   ArchiveRecord("A1", "WASHERS", "  3", "   0.25", "01-10-87") +
                                   ArchiveRecord("A1", "SCREWS", "234", "2345.67", "06-30-87"));
  // The data file keeps its records, the selected ones after the others.
  EXPECT_EQ(dir.read("D1000"),
            Records({Record("B2", "BOLTS", "  12", "    1.50", "    10", "03-05-87"),
                     Record("B2", "ANCHORS", "   7", "   12.00", "     1", "02-01-87"),
                     Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87"),
                     Record("A1", "WASHERS", "   3", "    0.25", "     4", "01-10-87"),
                     Record("A1", "SCREWS", "1234", "12345.67", "     2", "06-30-87")}));
}

TEST_F(MaintenanceItemTest, AMissingToFileIsCreatedAndOneOfAnotherLayoutIsLeftAlone) {
  MakeProgram("ADD", kAddKeys);
  dir.write("D1000", Stock());
  RunResult r = RunProgram(1, "A1<Enter>A1<Enter>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1001"), ArchiveRecord("A1", "WASHERS", "  3", "   0.25", "01-10-87") +
                                   ArchiveRecord("A1", "SCREWS", "234", "2345.67", "06-30-87"));

  // A "to" file whose length is no multiple of 240 is not a data file of ARCHIVE: told, and
  // neither file changes.
  const std::string stock = dir.read("D1000");
  const std::string other = std::string(100, 'x');
  dir.write("D1001", other);
  r = RunProgram(1, "A1<Enter>A1<Enter><Dump:told><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(Told(r, "D1001 DOES NOT MATCH ARCHIVE  ")) << Screens(r);
  EXPECT_EQ(dir.read("D1001"), other);
  EXPECT_EQ(dir.read("D1000"), stock);
}

TEST_F(MaintenanceItemTest, AnEmptySelectionOrAnEmptyFileChangesNothing) {
  MakeProgram("CLEAR", kClearKeys);
  MakeProgram("ADD", kAddKeys);
  MakeProgram("PACK", kCompressKeys);
  MakeProgram("SORT", kSortKeys);
  const std::string stock = Records({Record("B2", "BOLTS", "  12"), Record("A1", "NUTS", "   3")});
  const std::string archive = ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80");
  // No CODE from X to Z: nothing is cleared, nothing added, the records keep their order.
  for (int line : {1, 2}) {
    SCOPED_TRACE(line);
    dir.write("D1000", stock);
    dir.write("D1001", archive);
    const RunResult r = RunProgram(line, "X<Enter>Z<Enter>");
    ASSERT_EQ(r.status, 0) << Screens(r);
    EXPECT_EQ(dir.read("D1000"), stock);
    EXPECT_EQ(dir.read("D1001"), archive);
  }
  // An empty data file stays empty.
  for (int line : {3, 4}) {
    SCOPED_TRACE(line);
    dir.write("D1000", "");
    const RunResult r = RunProgram(line, "");
    ASSERT_EQ(r.status, 0) << Screens(r);
    EXPECT_EQ(dir.read("D1000"), "");
  }
}

TEST_F(MaintenanceItemTest, CompressMakesEachGroupOneRecord) {
  MakeProgram("PACK", kCompressKeys);
  dir.write("D1000", Stock());
  const RunResult r = RunProgram(1, "<Dump:done>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "done").at(1, 1, 20), "    Program name   \u2502");
  // Groups by CODE, each where its first record stood; "12345.67" is the greater text.
  EXPECT_EQ(dir.read("D1000"),
            Records({Record("B2", "BOLTS", "  19", "   12.00", "    11", "03-05-87"),
                     Record("A1", "WASHERS", "1237", "12345.67", "     6", "01-10-87"),
                     Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87")}));
}

TEST_F(MaintenanceItemTest, ACompressWhoseSumDoesNotFitItsFieldChangesNothing) {
  MakeProgram("PACK", kCompressKeys);
  const std::string stock = Records(
      {Record("A1", "BIG", "9000", "", "     1"), Record("A1", "MORE", "1000", "", "     1")});
  dir.write("D1000", stock);
  const RunResult r = RunProgram(1, "<Dump:told><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(Told(r, "TOTAL QTY TOO LARGE, FILE KEPT  ")) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), stock);
}

// What a refused rewrite leaves of a file: its bytes, and the file itself with its owner and mode.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const FileState&) const = default;
};

// A data file this user may not write, in a directory the user may write: a rename there would
// replace it, so every whole-file rewrite asks first, tells the user and changes nothing. Where
// the tests run as root (who writes any file) the programs run as another user, and the file
// belongs to root as well.
TEST_F(MaintenanceItemTest, ARewriteOfAFileThisUserMayNotWriteIsToldAndChangesNothing) {
  MakeProgram("SORT", kSortKeys);
  MakeProgram("CLEAR", kClearKeys);
  MakeProgram("ADD", kAddKeys);
  MakeProgram("PACK", kCompressKeys);
  MakeProgram("LINES", kLineUpdateKeys);
  MakeProgram("BROWSE", kLineBrowseKeys);
  const std::string archive = ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80");
  struct Case {
    const char* what;
    int line;  // 0: lorven import
    std::string keys;
    const char* locked;
    bool told = true;
  } cases[] = {
      {"sort", 1, "<Dump:told> ", "D1000"},
      {"clear", 2, "<Dump:told> ", "D1000"},
      {"add data to EOF: the data file", 3, "<Dump:told> ", "D1000"},
      {"add data to EOF: the \"to\" file", 3, "<Dump:told> ", "D1001"},
      {"compress", 4, "<Dump:told> ", "D1000"},
      // Told as the field is left, and again as the records would be put back.
      {"a line screen's update", 5, "A<Enter>Z<Enter>X<Enter><Dump:told>  ", "D1000"},
      {"lorven import", 0, "", "D1000"},
      // Records only looked at lose nothing when they are not put back in their new order.
      {"a line screen's browse", 6, "A<Enter>Z<Enter><Esc>", "D1000", false},
  };
  const std::optional<testsupport::User> user = testsupport::OtherUser();
  const auto stateOf = [&](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(stat(dir.file(name).c_str(), &st), 0) << name;
    return FileState{dir.read(name), st.st_ino, st.st_mode, st.st_uid, st.st_gid};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"D1000", "D1001"}) dir.remove(name);
    dir.write("D1000", Stock());
    dir.write("D1001", archive);
    dir.write("in.csv", kStockCsv);
    if (user) {
      ASSERT_EQ(chown(dir.path().c_str(), user->uid, user->gid), 0);
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ASSERT_EQ(lchown(entry.path().c_str(), user->uid, user->gid), 0);
      }
      ASSERT_EQ(chown(dir.file(c.locked).c_str(), 0, 0), 0);
    }
    ASSERT_EQ(chmod(dir.file(c.locked).c_str(), 0444), 0);
    const std::string other = c.locked == std::string("D1000") ? "D1001" : "D1000";
    const FileState locked = stateOf(c.locked), kept = stateOf(other);

    std::string script;
    for (int k = 1; k < c.line; ++k) script += "<Down>";
    script += "<Enter>" + c.keys + "<Dump:back><Esc>";
    const std::vector<std::string> args =
        c.line == 0 ? std::vector<std::string>{"import", "STOCK", "in.csv"}
                    : std::vector<std::string>{};
    const std::string program = c.line == 0 ? "lorven" : "LVRUN";
    const RunResult r = user ? testsupport::RunScriptedAs(*user, dir.path(), program, args, script)
                             : testsupport::RunScripted(dir.path(), program, args, script);
    if (c.line == 0) {
      EXPECT_EQ(r.status, kit::kStatusFailed);
      EXPECT_NE(r.stderrText.find(std::string(c.locked) + " cannot be written: Permission denied"),
                std::string::npos)
          << r.stderrText;
    } else {
      EXPECT_EQ(r.status, 0) << Screens(r);
      EXPECT_EQ(Told(r, std::string(c.locked) + " CANNOT BE WRITTEN  "), c.told) << Screens(r);
    }
    EXPECT_EQ(stateOf(c.locked), locked);
    EXPECT_EQ(stateOf(other), kept);
    EXPECT_FALSE(dir.exists("D1000.NEW"));
    EXPECT_FALSE(dir.exists("D1001.NEW"));
  }
}

// A data file that is a symbolic link stays one: a rewrite puts the new contents in the place of
// the file the link leads to, its scratch file beside that.
TEST_F(MaintenanceItemTest, ALinkedDataFileStaysALinkAndTheFileItLeadsToIsRewritten) {
  MakeProgram("SORT", kSortKeys);
  std::filesystem::create_directory(dir.file("real"));
  dir.write("real/stock", Stock());
  std::filesystem::create_symlink("real/stock", dir.file("D1000"));
  const RunResult r = RunProgram(1, "");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("D1000")), "real/stock");
  EXPECT_EQ(dir.read("real/stock"), SortedStock());

  dir.write("in.csv", kStockCsv);
  const RunResult imported =
      testsupport::RunScripted(dir.path(), "lorven", {"import", "STOCK", "in.csv"}, "");
  ASSERT_EQ(imported.status, 0) << imported.stderrText;
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("D1000")), "real/stock");
  EXPECT_EQ(dir.read("real/stock"), SortedStock() + ImportedRecord());
  for (const char* scratch : {"D1000.NEW", "real/D1000.NEW"}) EXPECT_FALSE(dir.exists(scratch));
}

TEST_F(MaintenanceItemTest, KilledAtRandomMomentsEachItemLosesNoRecordInEitherFile) {
  // 100000 records of 70 codes; a run of each item without a kill gives the new contents and
  // how long the run takes, and then runs killed at random moments within that time must
  // leave each file old or new, whole.
  MakeProgram("SORT", kSortKeys);
  MakeProgram("CLEAR", kClearKeys);
  MakeProgram("ADD", kAddKeys);
  MakeProgram("PACK", kCompressKeys);
  std::vector<std::string> recs;
  for (int k = 0; k < 100000; ++k) {
    const std::string code =
        std::string(1, static_cast<char>('A' + k % 10)) + std::to_string(k % 7);
    recs.push_back(Record(code, "ITEM" + std::to_string(k % 997), std::to_string(k % 90),
                          "    1.00", "     1", "03-05-87"));
  }
  const std::string stock = Records(recs);
  const std::string archive = ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80");
  struct Case {
    int line;
    const char* keys;
  } cases[] = {{1, ""}, {2, "A0<Enter>C9<Enter>"}, {3, "A0<Enter>E9<Enter>"}, {4, ""}};
  std::mt19937 random(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    dir.write("D1000", stock);
    dir.write("D1001", archive);
    std::string script;
    for (int k = 1; k < c.line; ++k) script += "<Down>";
    script += std::string("<Enter>") + c.keys + "<Esc>";
    const auto start = std::chrono::steady_clock::now();
    const RunResult whole = Run(script);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    ASSERT_EQ(whole.status, 0) << Screens(whole);
    const std::string newStock = dir.read("D1000");
    const std::string newArchive = dir.read("D1001");
    ASSERT_NE(newStock, stock);
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(round);
      dir.write("D1000", stock);
      dir.write("D1001", archive);
      const int after = std::uniform_int_distribution<int>(1000, static_cast<int>(took))(random);
      testsupport::RunScriptedKilled(dir.path(), "LVRUN", script, after);
      const std::string s = dir.read("D1000");
      const std::string a = dir.read("D1001");
      EXPECT_TRUE(s == stock || s == newStock) << "D1000 holds " << s.size() << " bytes";
      EXPECT_TRUE(a == archive || a == newArchive) << "D1001 holds " << a.size() << " bytes";
      // The "to" file gains its records before the data file is put back in its new order.
      if (s == newStock) {
        EXPECT_EQ(a, newArchive);
      }
    }
  }
}

}  // namespace
