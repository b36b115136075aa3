// Saving, renaming and deleting programs on real files: the program files, PLORVEN and the
// usage counts of every definition afterwards.
#include "programmer/program_store.h"

#include <gtest/gtest.h>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/record_file.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "tests/programmer/padded_names.h"
#include "tests/records/in_temp_dir.h"

namespace {

using programmer::DefinitionFile;
using records::Bytes;
using records::ProgramItem;
using records::UsedDefinitions;
using testing_support::Padded;

class ProgramStoreTest : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    Bytes florven;
    for (const char* name : {"CLIENTS", "ARCHIVE"}) {
      records::DataFileDefinition f = records::NewDataFileDefinition();
      f.fileNumber = name[0] == 'C' ? 1000 : 1001;
      f.name = Padded<20>(name);
      f.field(1).name = Padded<15>("NAME");
      f.field(1).kind = 'A';
      f.field(1).size = 10;
      const Bytes b = records::EncodeDataFileDefinition(f);
      // The encoded definitions lie one after another, so their order makes CLIENTS record 1 and
      // ARCHIVE record 2, the numbers that Screen() and Report() use as fileIndex.
      florven.insert(florven.end(), b.begin(), b.end());
    }
    WriteBytes("FLORVEN", florven);
    records::ScreenDefinition s = records::NewScreen();
    s.name = Padded<20>("ENTRY");
    s.dataFileName = Padded<20>("CLIENTS");
    WriteBytes("QLORVEN", records::EncodeScreen(s));
    records::ReportDefinition r = records::NewReport();
    r.name = Padded<20>("MONTHLY");
    r.dataFileName = Padded<20>("ARCHIVE");
    WriteBytes("RLORVEN", records::EncodeReport(r));
    settings = records::DefaultSettings();
  }

  programmer::DefinitionFiles Definitions() {
    auto d = programmer::DefinitionFiles::Open();
    EXPECT_TRUE(d);
    return std::move(*d);
  }
  programmer::ProgramStore Store() {
    auto s = programmer::ProgramStore::Open();
    EXPECT_TRUE(s);
    return std::move(*s);
  }
  int Count(DefinitionFile file, int record) { return *Definitions().UsageCount(file, record); }
  std::vector<int> Counts() {
    return {Count(DefinitionFile::kFiles, 1), Count(DefinitionFile::kFiles, 2),
            Count(DefinitionFile::kScreens, 1), Count(DefinitionFile::kReports, 1)};
  }

  static records::ProgramRecord Record(const char* name) {
    records::ProgramRecord r;
    r.name = Padded<8>(name);
    r.description = Padded<40>(std::string("ABOUT ") + name);
    return r;
  }
  // Uses two definitions at once: screen 1 and data file 1. A save therefore has to count both.
  static ProgramItem Screen() {
    ProgramItem item;
    item.kind = records::kScreenItem;
    item.definition = 1;
    item.fileIndex = 1;
    item.operation = 2;
    return item;
  }
  // Uses report 1 and data file 2, so taking this item out must lower two counts.
  static ProgramItem Report() {
    ProgramItem item;
    item.kind = records::kReportItem;
    item.definition = 1;
    item.fileIndex = 2;
    return item;
  }

  // What the editor does: the program as it stands on disk, loaded again.
  records::LoadedProgram Load(int n) {
    auto store = Store();
    auto read = programmer::ProgramStore::ReadProgram(store.Program(n));
    // std::get throws if the read gave another alternative, so an unreadable program ends the test
    // here.
    const auto& contents = std::get<std::optional<records::ProgramContents>>(read);
    EXPECT_TRUE(contents);
    auto defs = Definitions();
    auto loaded = records::LoadProgram(*contents, defs.Names(), defs.DataFilesNamed());
    EXPECT_TRUE(std::holds_alternative<records::LoadedProgram>(loaded));
    return std::get<records::LoadedProgram>(loaded);
  }

  records::SettingsRecord settings;
};

TEST_F(ProgramStoreTest, CountsFollowEverySaveRenameAndDelete) {
  auto defs = Definitions();
  auto store = Store();
  // Two programs use the screen; one of them the report as well.
  ASSERT_EQ(store.Save(1, Record("ONE"), {Screen(), Screen()}, {}, settings, defs), std::nullopt);
  ASSERT_EQ(store.Save(2, Record("TWO"), {Screen(), Report()}, {}, settings, defs), std::nullopt);
  EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 2, 1}));
  EXPECT_TRUE(Exists("ONE.DAT"));

  // Opened and saved unchanged: nothing moves.
  records::LoadedProgram two = Load(2);
  store = Store();
  ASSERT_EQ(store.Save(2, Record("TWO"), two.items, two.used, settings, Definitions()),
            std::nullopt);
  EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 2, 1}));

  // Renamed, and the report taken out: the old file goes, the report's use with it.
  two = Load(2);
  store = Store();
  ASSERT_EQ(store.Save(2, Record("THREE"), {Screen()}, two.used, settings, Definitions()),
            std::nullopt);
  EXPECT_FALSE(Exists("TWO.DAT"));
  EXPECT_TRUE(Exists("THREE.DAT"));
  EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 2, 0}));

  // Deleted: every use released once, never below 0.
  const records::LoadedProgram one = Load(1);
  store = Store();
  ASSERT_EQ(store.Delete(1, one.used, Definitions()), std::nullopt);
  EXPECT_FALSE(Exists("ONE.DAT"));
  EXPECT_EQ(Store().Count(), 1);
  EXPECT_EQ(records::SameText(Store().Program(1).name, Padded<8>("THREE")), true);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1, 0}));
  store = Store();
  ASSERT_EQ(store.Delete(1, {{1, 1}, {1}, {}, {}}, Definitions()), std::nullopt);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(ReadBytes("PLORVEN").size(), 0u);
}

TEST_F(ProgramStoreTest, NamesMustGiveTheirOwnPlainFileName) {
  auto defs = Definitions();
  auto store = Store();
  // The file name ends at the first blank, so this program occupies AB.DAT, and the cases below
  // are judged against that.
  ASSERT_EQ(store.Save(1, Record("AB X"), {}, {}, settings, defs), std::nullopt);
  struct Case {
    const char* name;
    std::optional<std::string> refusal;
  } cases[] = {
      {"AB X", "Program name already used "},
      {"AB Y", "Program name already used "},  // would share AB.DAT
      {"AB", "Program name already used "},
      {" AB", "PROGRAM NAME CAN NOT NAME A FILE  "},
      {".HIDDEN", "PROGRAM NAME CAN NOT NAME A FILE  "},
      {"A/B", "PROGRAM NAME CAN NOT NAME A FILE  "},
      {"ABC", std::nullopt},
      {"ab", std::nullopt},  // names differ in case
  };
  for (const Case& c : cases) {
    // Number 2 is the place a new program would take, so program 1 is another program and its name
    // counts as used.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store.RefuseName(2, Padded<8>(c.name)), c.refusal);
  }
  // A program may keep its own name.
  EXPECT_EQ(store.RefuseName(1, Padded<8>("AB X")), std::nullopt);
}

TEST_F(ProgramStoreTest, MoreThan101ProgramsAreKeptAndAddingIsRefused) {
  Bytes plorven;
  for (int k = 1; k <= 103; ++k) {
    const Bytes b = records::EncodeProgramRecord(Record(("P" + std::to_string(k)).c_str()));
    plorven.insert(plorven.end(), b.begin(), b.end());
  }
  WriteBytes("PLORVEN", plorven);
  auto store = Store();
  EXPECT_EQ(store.Count(), 101);
  EXPECT_EQ(store.Save(104, Record("NEW"), {}, {}, settings, Definitions()),
            "MAXIMUM 101 PROGRAMS  ");
  ASSERT_EQ(store.Delete(1, {}, Definitions()), std::nullopt);
  // The records beyond the 101 listed ones are still there.
  EXPECT_EQ(ReadBytes("PLORVEN").size(), 102u * 52);
}

}  // namespace
