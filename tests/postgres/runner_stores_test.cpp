// Every kind of item run once on files and once on a database: the same keys must give the same
// screens, the same printout and the same records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/demo_fixture.h"
#include "tests/e2e/items_fixture.h"
#include "tests/postgres/database.h"
#include "tests/support/e2e.h"
#include "tests/support/session.h"
#include "tests/support/stores.h"

namespace records {
namespace {

using itemtest::ArchiveRecord;
using runtest::Record;
using runtest::Records;

using itemtest::Stock;

struct Kind {
  const char* name;
  const char* itemKeys;  // LVPROG's keys from the kind menu on
  const char* runKeys;   // LVRUN's keys once the program is started
  bool changes;          // the item changes a data file
};

const Kind kKinds[] = {
    {"FormUpdate", itemtest::kFormUpdateKeys,
     "B2<Enter><Dump:found><Down>5<Enter>Y<Dump:saved><Esc>", true},
    {"FormUpdateAdd", "1<Enter>2", "NUT<Enter><Dump:create>YNUTS<Down>100<Enter>Y<Dump:added><Esc>",
     true},
    {"FormInquiryF7", "1<Enter>0", "<F7><Dump:panel>BO   x<Enter><Dump:listed><Esc><Esc><Esc>",
     false},
    {"LineUpdate", itemtest::kLineUpdateKeys,
     "B<Enter>BZ<Enter><Dump:lines>7<Down><Dump:moved>9<Enter><Dump:edited><Esc>", true},
    // Browsed, the file is written back without its deleted record.
    {"LineBrowse", itemtest::kLineBrowseKeys, "A<Enter>CZ<Enter><Dump:lines><PgDn><Esc>", true},
    {"Sort", itemtest::kSortKeys, "", true},
    {"Clear", itemtest::kClearKeys, "<Dump:asked>A1<Enter>A1<Enter><Dump:done>", true},
    {"AddToEof", itemtest::kAddKeys, "<Dump:asked>A1<Enter>B1<Enter>", true},
    {"Compress", itemtest::kCompressKeys, "<Dump:asked>", true},
    {"Report", itemtest::kReportKeys,
     "<Dump:asked>A1<Enter>B2<Enter><Dump:second>010187123187<Dump:prepare> <Dump:printed>", false},
    {"Chart", itemtest::kChartKeys, "<F7><Dump:chart> ", false},
};

class RunnerStores : public DatabaseTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(RunnerStores, EveryItemGivesTheSameScreensPrintoutAndRecordsOnEitherStore) {
  const Kind& kind = GetParam();
  testsupport::TempDir files;
  const std::string archive = ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80");
  std::vector<testsupport::RunResult> runs;
  for (const testsupport::TempDir* dir : {&files, &dir_}) {
    itemtest::WriteItemsDirectory(*dir);
    testsupport::PutData(*dir, "D1000", Stock());
    testsupport::PutData(*dir, "D1001", archive);
    const testsupport::RunResult made = itemtest::MakeItemProgram(*dir, "ITEM", kind.itemKeys);
    ASSERT_EQ(made.status, 0) << made.stderrText;
    runs.push_back(testsupport::RunScripted(
        dir->path(), "LVRUN", {}, std::string("<Enter>") + kind.runKeys + "<Dump:back><Esc>"));
    ASSERT_EQ(runs.back().status, 0) << runs.back().stderrText;
  }
  EXPECT_FALSE(dir_.exists("D1000"));
  EXPECT_FALSE(dir_.exists("D1001"));

  const testsupport::RunResult& onFiles = runs[0];
  const testsupport::RunResult& onDatabase = runs[1];
  ASSERT_EQ(onDatabase.screens.size(), onFiles.screens.size());
  for (size_t i = 0; i < onFiles.screens.size(); ++i) {
    SCOPED_TRACE(onFiles.screens[i].label);
    EXPECT_EQ(onDatabase.screens[i].text, onFiles.screens[i].text);
    EXPECT_EQ(onDatabase.screens[i].attributes, onFiles.screens[i].attributes);
  }
  EXPECT_EQ(dir_.read("PRN"), files.read("PRN"));
  EXPECT_EQ(dir_.read("PRN.TXT"), files.read("PRN.TXT"));
  for (const char* name : {"D1000", "D1001"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testsupport::Data(dir_, name), files.read(name));
  }
  // The keys did what they were for.
  EXPECT_EQ(files.read("D1000") != Stock() || files.read("D1001") != archive, kind.changes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunnerStores, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                           return std::string(kind.param.name);
                         });

// Two offices: two data directories of one application naming one database share its records and
// its locks. A record one office has on its form for change is refused to the other; what one
// adds, the other finds.
TEST_F(DatabaseTest, TwoDirectoriesNamingOneDatabaseShareItsRecordsAndLocks) {
  testsupport::TempDir other;
  for (const testsupport::TempDir* dir : {&dir_, &other}) {
    itemtest::WriteItemsDirectory(*dir);
    dir->write("LORVEN.DB", ConnectionString() + "\n");
    const testsupport::RunResult made = itemtest::MakeItemProgram(*dir, "FORM", "1<Enter>2");
    ASSERT_EQ(made.status, 0) << made.stderrText;
  }
  testsupport::PutData(dir_, "D1000", Stock());

  testsupport::Session here(dir_.path(), "LVRUN");
  here.Type("<Enter>B2<Enter>");
  const std::optional<testsupport::ScreenDump> editing = here.Look();
  ASSERT_TRUE(editing && editing->at(5, 21, 5) == "BOLTS") << (editing ? editing->row(5) : "");

  testsupport::Session there(other.path(), "LVRUN");
  there.Type("<Enter>B2<Enter>");
  const std::optional<testsupport::ScreenDump> refused = there.Look();
  ASSERT_TRUE(refused);
  EXPECT_TRUE(designertest::ShowsMessage(*refused, "RECORD IN USE BY ANOTHER USER  "))
      << refused->row(23);
  there.Type(" NUT<Enter>YNUTS<Enter>Y<Esc><Esc>");
  EXPECT_EQ(there.End(), 0) << there.Errors();

  here.Type("<Enter>YNUT<Enter>");
  const std::optional<testsupport::ScreenDump> found = here.Look();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at(5, 21, 4), "NUTS");
  here.Type("<Esc><Esc><Esc>");
  EXPECT_EQ(here.End(), 0) << here.Errors();
  EXPECT_EQ(testsupport::Data(other, "D1000"), Stock() + Record("NUT", "NUTS"));
}

// The demo application with its records in the database runs every one of its programs through
// the driver with the same screens, printout and records as on files.
TEST_F(DatabaseTest, TheDemoRunsTheSameOnEitherStore) {
  testsupport::TempDir files;
  std::vector<testsupport::RunResult> runs;
  testsupport::TempDir demo;
  const testsupport::RunResult made =
      testsupport::RunScripted(demo.path(), "lorven-demo", {"demo"}, "");
  ASSERT_EQ(made.status, 0) << made.stderrText;
  // The application in both directories, the data files' records in the database for one.
  for (const auto& entry : std::filesystem::directory_iterator(demo.file("demo"))) {
    const std::string name = entry.path().filename().string();
    std::filesystem::copy(entry.path(), files.file(name));
    if (name == demotest::kClients || name == demotest::kInvoices) {
      testsupport::PutData(dir_, name, files.read(name));
    } else {
      std::filesystem::copy(entry.path(), dir_.file(name));
    }
  }
  for (const testsupport::TempDir* dir : {&files, &dir_}) {
    runs.push_back(testsupport::RunScripted(dir->path(), "lorven", {}, demotest::kEveryProgram));
    ASSERT_EQ(runs.back().status, 0) << runs.back().stderrText;
  }
  ASSERT_EQ(runs[1].screens.size(), runs[0].screens.size());
  for (size_t i = 0; i < runs[0].screens.size(); ++i) {
    SCOPED_TRACE(runs[0].screens[i].label);
    EXPECT_EQ(runs[1].screens[i].text, runs[0].screens[i].text);
    EXPECT_EQ(runs[1].screens[i].attributes, runs[0].screens[i].attributes);
  }
  EXPECT_NE(files.read("PRN").find("REPORT TOTAL"), std::string::npos);
  EXPECT_EQ(dir_.read("PRN"), files.read("PRN"));
  EXPECT_EQ(dir_.read("PRN.TXT"), files.read("PRN.TXT"));
  for (const char* name : {demotest::kClients, demotest::kInvoices}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testsupport::Data(dir_, name), files.read(name));
    EXPECT_FALSE(dir_.exists(name));
  }
}

}  // namespace
}  // namespace records
