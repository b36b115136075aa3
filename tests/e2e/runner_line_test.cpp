// LVRUN end to end on line screens, with programs made by LVPROG: a range of the key field
// selects the records, which are browsed or updated field by field and then stand after the
// records the range did not select; deleted records are gone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
    dir.write("D1000",
              Records({Record("A1", "ANCHOR", "   1", "    2.00", "     1", "01-02-87"),
                       Record("B1", "BOLT", "   5", "    0.10", "    10", "02-03-87"), Deleted(),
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
  const RunResult r = testsupport::RunScripted(
      dir.path(), "LVRUN", {}, "<Enter>B<Enter>BZ<Enter>" + keys + "7<Enter><Dump:told> <Esc>",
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

namespace {

// Forty records R01 .. R40, all selected by the range R .. RZ: a window of 18 over them has
// pages from 1, 19 and the last full one from 23.
class LinePagingTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    std::vector<std::string> recs;
    for (int i = 1; i <= 40; ++i) recs.push_back(Record(Code(i), "N" + Code(i), "   1"));
    dir.write("D1000", Records(recs));
  }
  static std::string Code(int i) { return (i < 10 ? "R0" : "R") + std::to_string(i); }
  static std::string CodeOnRow(const testsupport::ScreenDump& s, int row) {
    return s.at(row, 1, 3);
  }
};

// Browsing: Home the first page, PgUp a page back, End a page forward and PgDn the last full
// page; each stops within the records. Up and Down are not the browse's keys.
TEST_F(LinePagingTest, BrowsePageKeysAtEveryEdge) {
  struct Step {
    const char* key;
    int top;
  };
  const std::vector<Step> steps = {
      {"", 1},        {"<PgUp>", 1},  {"<Home>", 1}, {"<End>", 19},  {"<End>", 23},
      {"<End>", 23},  {"<PgUp>", 5},  {"<Up>", 5},   {"<Down>", 5},  {"<PgUp>", 1},
      {"<PgDn>", 23}, {"<PgDn>", 23}, {"<Home>", 1}, {"<PgDn>", 23},
  };
  std::string script = "<Down><Enter>R<Enter>RZ<Enter>";
  for (size_t k = 0; k < steps.size(); ++k) {
    script += steps[k].key + std::string("<Dump:") + std::to_string(k) + ">";
  }
  const RunResult r = Run(script + "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(std::string("after ") + std::to_string(k) + " " + steps[k].key);
    const testsupport::ScreenDump& s = Shot(r, std::to_string(k));
    EXPECT_EQ(CodeOnRow(s, 4), Code(steps[k].top));
    EXPECT_EQ(CodeOnRow(s, 21), Code(steps[k].top + 17));
  }
}

// Updating: a page key puts the cursor on the first row shown; Up on the top row and Down on the
// bottom one move the window a record, and stop at the first and last record. Each digit typed
// marks the record the cursor stood on.
TEST_F(LinePagingTest, UpdateKeysMoveTheCursorAndTheWindow) {
  std::string down16, down17;
  for (int k = 0; k < 16; ++k) down16 += "<Down>";
  down17 = down16 + "<Down>";
  const RunResult r =
      Run("<Enter>R<Enter>RZ<Enter>"
          "<End><Dump:end>1<Up><Dump:up>2<PgDn>3<Down>" +
          down16 + "<Down><Dump:bottom>4<Home>" + "5<PgUp><Up><Dump:first>" + down17 +
          "<Down><Dump:scrolled>6<End>7<Enter><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(CodeOnRow(Shot(r, "end"), 4), "R19");
  EXPECT_EQ(CodeOnRow(Shot(r, "up"), 4), "R18");
  EXPECT_EQ(CodeOnRow(Shot(r, "bottom"), 5), "R24");
  EXPECT_EQ(CodeOnRow(Shot(r, "bottom"), 21), "R40");
  EXPECT_EQ(CodeOnRow(Shot(r, "first"), 5), "R02");
  EXPECT_EQ(Shot(r, "first").at(4, 1, 1), "5");
  EXPECT_EQ(CodeOnRow(Shot(r, "scrolled"), 4), "R02");
  const std::map<int, char> marked = {{1, '5'},  {18, '2'}, {19, '6'},
                                      {20, '7'}, {23, '3'}, {40, '4'}};
  const std::string file = dir.read("D1000");
  ASSERT_EQ(file.size(), 40u * records::kDataRecordLength);
  for (int i = 1; i <= 40; ++i) {
    SCOPED_TRACE(Code(i));
    // The code's three characters, after the record's first byte.
    const size_t at = static_cast<size_t>(i - 1) * records::kDataRecordLength + 1;
    const std::string code = file.substr(at, 3);
    const auto mark = marked.find(i);
    if (mark == marked.end()) {
      EXPECT_EQ(code, Code(i));
    } else {
      EXPECT_EQ(code[0], mark->second) << code;
    }
  }
}

// Fewer records than rows: every page key leaves the one page as it is.
TEST_F(LineTest, PageKeysOnAShortSelectionKeepItsOnePage) {
  const RunResult r =
      Run("<Down><Enter>B<Enter>BZ<Enter><PgDn><End><PgUp><Home><End><Dump:keys><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const testsupport::ScreenDump& s = Shot(r, "keys");
  EXPECT_EQ(s.at(4, 1, 2), "B1");
  EXPECT_EQ(s.at(5, 1, 2), "B2");
  EXPECT_EQ(s.at(6, 1, 2), "  ");
}

}  // namespace
