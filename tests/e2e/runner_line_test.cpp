// LVRUN end to end on line screens, with programs made by LVPROG: a range of the key field
// selects the records, which are browsed or updated field by field and then stand after the
// records the range did not select; deleted records are gone.
#include <gtest/gtest.h>

#include "tests/e2e/runner_fixture.h"

namespace {

using runtest::Deleted;
using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

class LineTest : public runtest::Runner {
 protected:
  void SetUp() override {
    Runner::SetUp();
    MakePrograms({{"LINES", 2, "1"}, {"BROWSE", 2, "0"}});
    dir.write("D1000", Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                                Record("B1", "BOLT", "   5", "    0.10", "    10", "02-03-87"),
                                Deleted(),
                                Record("C1", "CLAMP", "   3", "    4.50", "     3", "03-04-87"),
                                Record("B2", "BRACKET", "  20", "   12.00", "    20", "04-05-87")}));
  }
  // The file as the range B .. BZ leaves it: the others, then the selected; no deleted record.
  std::string Reordered(const std::string& b1, const std::string& b2) {
    return Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                    Record("C1", "CLAMP", "   3", "    4.50", "     3", "03-04-87"), b1, b2});
  }
};

TEST_F(LineTest, ABrowseShowsTheRangeAndPutsItAfterTheOthers) {
  const RunResult r = Run("<Down><Enter><Dump:asked>B<Enter>BZ<Enter><Dump:lines><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const testsupport::ScreenDump& asked = Shot(r, "asked");
  EXPECT_EQ(asked.at(7, 9, 17), "Data entered by :");
  EXPECT_EQ(asked.at(8, 10, 29), "CODE           from : ░      ");
  const testsupport::ScreenDump& lines = Shot(r, "lines");
  EXPECT_EQ(lines.at(0, 25, 30), "TOVA SOFTWARE - LIST - INQUIRY");
  // The heading goes over the fields typed: SOLD, computed, is shown under PRICE's part.
  EXPECT_EQ(lines.row(2), " CODE  │NAME        │QTY │PRICE          │WHEN" + std::string(34, ' '));
  EXPECT_EQ(lines.at(3, 0, 9), " ──────┼─");
  EXPECT_EQ(lines.at(4, 0, 50), " B1    │BOLT        │   5│    0.10     10│02-03-87");
  EXPECT_EQ(lines.at(5, 0, 50), " B2    │BRACKET     │  20│   12.00     20│04-05-87");
  EXPECT_EQ(lines.at(6, 0, 50), "       │            │    │               │        ");
  EXPECT_EQ(dir.read("D1000"),
            Reordered(Record("B1", "BOLT", "   5", "    0.10", "    10", "02-03-87"),
                      Record("B2", "BRACKET", "  20", "   12.00", "    20", "04-05-87")));
}

TEST_F(LineTest, AnUpdateChangesFieldsRowByRowAndKeepsTheRunningTotal) {
  // Right through CODE and NAME to QTY; 7 and Down to the next row; 9 and ENTER ends.
  std::string keys;
  for (int k = 0; k < 18; ++k) keys += "<Right>";
  const RunResult r = Run("<Enter>B<Enter>BZ<Enter>" + keys + "7<Down><Dump:moved>9<Enter><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  // SOLD follows QTY on the screen: 10 - 5 + 7.
  EXPECT_EQ(Shot(r, "moved").at(4, 21, 20), "   7│    0.10     12");
  EXPECT_EQ(dir.read("D1000"),
            Reordered(Record("B1", "BOLT", "   7", "    0.10", "    12", "02-03-87"),
                      Record("B2", "BRACKET", "   9", "   12.00", "     9", "04-05-87")));
}

TEST_F(LineTest, NothingSelectedIsToldAndEscLeavesTheFileAlone) {
  const std::string before = dir.read("D1000");
  RunResult r = Run("<Enter>B<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), before);

  r = Run("<Enter>X<Enter>Y<Enter><Dump:none> <Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "none"), "THERE IS NO DATA FOR DISPLAY"));
  // Every record stays, in its order, but the deleted one.
  EXPECT_EQ(dir.read("D1000"),
            Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                     Record("B1", "BOLT", "   5", "    0.10", "    10", "02-03-87"),
                     Record("C1", "CLAMP", "   3", "    4.50", "     3", "03-04-87"),
                     Record("B2", "BRACKET", "  20", "   12.00", "    20", "04-05-87")}));
}

}  // namespace

namespace {

// The disk fills as the records are put back: told, and the file keeps every record, with the
// change the user made (written when the field was left), in its old order.
TEST_F(LineTest, AFullDiskAtThePuttingBackIsToldAndLosesNothing) {
  std::string keys;
  for (int k = 0; k < 18; ++k) keys += "<Right>";
  const RunResult r =
      testsupport::RunScripted(dir.path(), "LVRUN", {}, "<Enter>B<Enter>BZ<Enter>" + keys +
                                                            "7<Enter><Dump:told> <Esc>",
                               testsupport::FaultEnvironment("full", "D1000.NEW"));
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "D1000 CANNOT BE WRITTEN  "));
  EXPECT_EQ(dir.read("D1000"),
            Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                     Record("B1", "BOLT", "   7", "    0.10", "    12", "02-03-87"), Deleted(),
                     Record("C1", "CLAMP", "   3", "    4.50", "     3", "03-04-87"),
                     Record("B2", "BRACKET", "  20", "   12.00", "    20", "04-05-87")}));
  EXPECT_FALSE(dir.exists("D1000.NEW"));
}

}  // namespace
