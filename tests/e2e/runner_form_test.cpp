// LVRUN end to end on form screens, with programs made by LVPROG: records found, created,
// changed and deleted, the running total, the help panel, adding to the end and reviewing, and
// the data file's bytes after every step.
#include <gtest/gtest.h>

#include "records/program_file.h"
#include "tests/e2e/runner_fixture.h"

namespace {

using runtest::Deleted;
using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

class FormTest : public runtest::Runner {};

TEST_F(FormTest, UpdateAddCreatesFindsChangesAndDeletesRecords) {
  MakePrograms({{"FORM", 1, "2"}});
  // A new key, Y; the fields in order NAME, QTY, PRICE, WHEN (SOLD is computed; the date's
  // last digit moves on, round to NAME), ENTER and Y.
  RunResult r =
      Run("<Dump:list><Enter><Dump:form>BOLT<Enter><Dump:create>Y"
          "BOLTS<Down>12<Down>1.5<Down>030587<Dump:filled>"
          "<Enter>Y<Dump:saved><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "list").at(3, 5, 4), "FORM");
  EXPECT_EQ(Shot(r, "list").at(3, 22, 9), "FORM WORK");
  EXPECT_EQ(Shot(r, "form").at(0, 23, 34), "TOVA SOFTWARE - ENTRY - UPDATE/ADD");
  EXPECT_EQ(Shot(r, "create").at(23, 14, 48), "RECORD NOT IN FILE. CREATE NEW RECORD (Y/N)?,   ");
  EXPECT_EQ(Shot(r, "filled").at(11, 5, 22), "           SOLD     12");
  EXPECT_EQ(dir.read("D1000"), Record("BOLT", "BOLTS", "  12", "    1.50", "    12", "03-05-87"));

  // Found again, QTY changed: SOLD follows (12 - 12 + 5).
  r = Run("<Enter>BOLT<Enter><Dump:found><Down>5<Enter>Y<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "found").at(5, 21, 12), "BOLTS       ");
  EXPECT_EQ(dir.read("D1000"), Record("BOLT", "BOLTS", "   5", "    1.50", "     5", "03-05-87"));

  // A second record, then the first deleted with F3 and Y, without the ACCEPT question.
  r =
      Run("<Enter>NUT<Enter>YNUTS<Down>100<Enter>Y"
          "BOLT<Enter><F3>Y<Dump:after><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), Deleted() + Record("NUT", "NUTS", " 100", "", "   100", ""));
}

}  // namespace

namespace {

class FormKinds : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakePrograms({{"ASK", 1, "0"}, {"CHANGE", 1, "1"}, {"ADD", 1, "3"}, {"REVIEW", 1, "4"}});
    dir.write("D1000",
              Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                       Record("B1", "BOLT", "   5", "    0.10", "    10", "02-03-87"), Deleted(),
                       Record("B3", "BOLT BOLT", "   2", "    0.20", "     2", "")}));
  }
  // Keys from the list down to the program of that place (1..).
  static std::string Pick(int n) {
    std::string keys;
    for (int k = 1; k < n; ++k) keys += "<Down>";
    return keys + "<Enter>";
  }
};

TEST_F(FormKinds, AnInquiryFindsAndTellsButNeverWrites) {
  const std::string before = dir.read("D1000");
  // The data file cannot be written at all: any write would be told.
  const RunResult r = testsupport::RunScripted(
      dir.path(), "LVRUN", {},
      Pick(1) + "B1<Enter><Dump:found><Enter>ZZ<Enter><Dump:missing> <Esc><Esc>",
      testsupport::FaultEnvironment("readonly", "D1000,D1000.NEW"));
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "found").at(5, 21, 12), "BOLT        ");
  EXPECT_EQ(Shot(r, "found").at(23, 24, 28), "Press any key to continue,  ");
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "missing"), "RECORD NOT FOUND,   "));
  EXPECT_FALSE(Told(r, "D1000 CANNOT BE WRITTEN  "));
  EXPECT_EQ(dir.read("D1000"), before);
}

// A large file is looked through in pieces side by side (four of 17500 records here): a key is
// found at its first record wherever it lies, whichever piece comes upon one first.
TEST_F(FormKinds, AKeyIsFoundAtItsFirstRecordInALargeFile) {
  std::vector<std::string> recs(70000, Record("X", "FILLER"));
  // K6 early in the second piece and late in the third, K7 late in the second and early in the
  // third; K9 only at the very end.
  recs[17600] = Record("K6", "FIRST SIX");
  recs[52400] = Record("K6", "LATER SIX");
  recs[34900] = Record("K7", "FIRST SEVEN");
  recs[35100] = Record("K7", "LATER SEVEN");
  recs[69999] = Record("K9", "LAST");
  dir.write("D1000", Records(recs));
  const RunResult r = Run(Pick(1) +
                          "K6<Enter><Dump:six><Enter>K7<Enter><Dump:seven><Enter>"
                          "K9<Enter><Dump:last><Enter>K8<Enter><Dump:missing> <Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "six").at(5, 21, 12), "FIRST SIX   ");
  EXPECT_EQ(Shot(r, "seven").at(5, 21, 12), "FIRST SEVEN ");
  EXPECT_EQ(Shot(r, "last").at(5, 21, 12), "LAST        ");
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "missing"), "RECORD NOT FOUND,   "));
}

TEST_F(FormKinds, AddToEofTakesTheLastRecordForWhatIsNotTyped) {
  const std::string before = dir.read("D1000");
  // The buffer starts as the last record (B3); NAME typed, the rest kept. The next one is
  // deleted with F3 as it stands, so the one after starts afresh. The last is left with ESC and
  // not accepted.
  const RunResult r = Run(Pick(3) +
                          "WASHER<Enter>Y"
                          "<F3>Y"
                          "PIN<Enter>Y"
                          "SPRING<Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), before + Record("B3", "WASHER", "   2", "    0.20", "     2", "") +
                                   Deleted() + Record("", "PIN"));
}

TEST_F(FormKinds, AReviewShowsEveryRecordThatIsNotDeleted) {
  const RunResult r = Run(Pick(4) +
                          "<Dump:first><Enter><Dump:second><Enter><Dump:third>"
                          "<Enter><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "first").at(3, 21, 6), "A1    ");
  EXPECT_EQ(Shot(r, "second").at(3, 21, 6), "B1    ");
  EXPECT_EQ(Shot(r, "third").at(3, 21, 6), "B3    ");
  EXPECT_EQ(Shot(r, "third").at(23, 18, 41), "*** MORE ***    Press any key to continue");
}

TEST_F(FormKinds, F7ListsTheKeysOfTheRecordsWhoseHelpFieldHoldsThePattern) {
  const std::string before = dir.read("D1000");
  const RunResult r = Run(Pick(2) +
                          "<F7><Dump:panel>BO   x<Enter><Dump:listed> ZZZ<Enter>"
                          "<Dump:none> <Esc><Dump:back><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const testsupport::ScreenDump& panel = Shot(r, "panel");
  EXPECT_EQ(panel.at(1, 40, 12), "NAME        ");
  EXPECT_EQ(panel.at(2, 40, 15), "Enter patern : ");
  EXPECT_EQ(panel.attr(2, 39), 0x2F);
  const testsupport::ScreenDump& listed = Shot(r, "listed");
  // BOLT once, BOLT BOLT twice: each place the pattern stands is a row.
  EXPECT_EQ(listed.at(4, 40, 6), "B1    ");
  EXPECT_EQ(listed.at(5, 40, 6), "B3    ");
  EXPECT_EQ(listed.at(6, 40, 6), "B3    ");
  EXPECT_EQ(listed.at(7, 40, 6), "      ");
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "none"), " THERE IS NO DATA FOR LISTING,  "));
  // ESC puts back what the panel covered.
  EXPECT_EQ(Shot(r, "back").at(3, 5, 16), "           CODE ");
  EXPECT_EQ(Shot(r, "back").at(2, 39, 20), std::string(20, ' '));
  EXPECT_EQ(dir.read("D1000"), before);
}

}  // namespace

namespace {

// A data file that cannot be written: the save is told, the record stays on the screen to be
// saved again or left, and the file keeps what it held.
TEST_F(FormKinds, ARecordThatCannotBeSavedIsTold) {
  const std::string before = dir.read("D1000");
  const RunResult r = testsupport::RunScripted(
      dir.path(), "LVRUN", {},
      Pick(2) + "B1<Enter>BIG BOLT<Enter>Y<Dump:told> <Dump:again><Esc>N<Esc><Esc>",
      testsupport::FaultEnvironment("readonly", "D1000"));
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "D1000 CANNOT BE WRITTEN  "));
  EXPECT_EQ(Shot(r, "again").at(5, 21, 12), "BIG BOLT    ");
  EXPECT_EQ(dir.read("D1000"), before);
}

}  // namespace

namespace {

// The program file's header line names the company of every screen of the run; the program
// list names SLORVEN's again.
TEST_F(FormTest, TheProgramFilesCompanyNameTitlesItsScreens) {
  MakePrograms({{"FORM", 1, "0"}});
  std::optional<records::ProgramContents> contents = records::ReadProgramFile(dir.file("FORM.DAT"));
  ASSERT_TRUE(contents.has_value() && contents->header.has_value());
  contents->header->companyName.set("ACME");
  ASSERT_TRUE(records::WriteProgramFile(dir.file("FORM.DAT"), *contents));
  const RunResult r = Run("<Enter><Dump:form><Esc><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "form").at(0, 29, 22), "ACME - ENTRY - INQUIRY");
  EXPECT_EQ(Shot(r, "list").at(0, 33, 13), "TOVA SOFTWARE");
}

}  // namespace
