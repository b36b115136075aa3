// LVRUN's chart items end to end, with a program made by LVPROG: a chart over months and one
// over years compared with whole reference screens, seven periods, a range over the turn of a
// year, dates that are no dates, and a range the wrong way round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/items_fixture.h"

namespace {

using runtest::Record;
using runtest::Records;
using testsupport::RunResult;
using testsupport::ScreenDump;

class ChartItemTest : public itemtest::Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    MakeProgram("CHART", "3<Enter>");
  }
  // STOCK records of SOLD on their dates.
  static std::string Sold(const std::vector<std::pair<std::string, std::string>>& sold) {
    std::vector<std::string> recs;
    for (const auto& [units, when] : sold) recs.push_back(Record("A", "A", "", "", units, when));
    return Records(recs);
  }
  // The chart's rows 2..21 as the dump shows them.
  static std::vector<std::string> ChartRows(const ScreenDump& s) {
    return std::vector<std::string>(s.text.begin() + 2, s.text.begin() + 22);
  }
};

const std::string kBlankRow(80, ' ');

TEST_F(ChartItemTest, AChartOverMonths) {
  dir.write("D1000", Sold({{"    10", "01-15-90"},
                           {"    25", "02-03-90"},
                           {"    35", "03-28-90"},
                           {"     5", "03-01-90"},
                           {"    60", "05-31-90"},
                           {"    40", "06-30-90"},
                           // Outside the range, and a date that is no date.
                           {"   999", "07-01-90"},
                           {"    80", "12-20-89"},
                           {"   500", "        "}}));
  const RunResult r = RunProgram(1, "<Dump:ask>010190063090<Dump:chart> ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const ScreenDump& ask = Shot(r, "ask");
  EXPECT_EQ(ask.at(7, 9, 17), "Data entered by :");
  EXPECT_EQ(ask.at(8, 10, 22), designertest::Pad("WHEN", 15) + "from : ");

  // Sums 10, 25, 40, 0, 60 and 40; a unit of 10, two rows a unit.
  const std::string bar = "\u2588\u2588\u2588\u2588\u2588\u2588\u2588";
  const std::string base = "\u2580\u2580\u2580\u2580\u2580\u2580\u2580";
  const std::string none = "       ";
  auto line = [&](const std::string& label, const std::vector<bool>& bars) {
    std::string text = " " + label + "       \u2502";
    for (size_t k = 0; k < bars.size(); ++k) text += (bars[k] ? bar : none) + "   ";
    return text + "    ";
  };
  const std::vector<std::string> expected = {
      "                    UNITS SOLD                                                  ",
      kBlankRow,
      kBlankRow,
      " SOLD                                                                           ",
      "               \u2191                                                                ",
      line("     60", {false, false, false, false, true, false}),
      line("       ", {false, false, false, false, true, false}),
      line("     50", {false, false, false, false, true, false}),
      line("       ", {false, false, false, false, true, false}),
      line("     40", {false, false, true, false, true, true}),
      line("       ", {false, false, true, false, true, true}),
      line("     30", {false, false, true, false, true, true}),
      line("       ", {false, true, true, false, true, true}),
      line("     20", {false, true, true, false, true, true}),
      line("       ", {false, true, true, false, true, true}),
      line("     10", {true, true, true, false, true, true}),
      line("       ", {true, true, true, false, true, true}),
      "       0     \u2500\u2500\u253c" + base + "\u2500\u2500\u2500" + base +
          "\u2500\u2500\u2500" + base + "\u2500\u2500\u2500" +
          std::string("\u2500\u2500\u2500\u2500\u2500\u2500\u2500") + "\u2500\u2500\u2500" + base +
          "\u2500\u2500\u2500" + base + "\u2500\u2500\u25ba    ",
      "               \u250201-01-90  02-01-90  03-01-90  04-01-90  05-01-90  06-01-90      ",
      "                                                          WHEN                  ",
  };
  const ScreenDump& chart = Shot(r, "chart");
  EXPECT_EQ(ChartRows(chart), expected);
  // The caps one row above the bodies and their shadows, column 10k + 13, in 70h.
  for (auto [k, top] : std::vector<std::pair<int, int>>{{1, 16}, {2, 13}, {3, 10}, {5, 6}}) {
    SCOPED_TRACE(k);
    for (int col = 10 * k + 7; col <= 10 * k + 13; ++col) EXPECT_EQ(chart.attr(top, col), 0x70);
    for (int row = top; row <= 18; ++row) EXPECT_EQ(chart.attr(row, 10 * k + 13), 0x70);
    EXPECT_EQ(chart.attr(top + 1, 10 * k + 6), 0x1F);
  }
  EXPECT_EQ(chart.attr(20, 16), 0x1B);  // the date labels
  EXPECT_EQ(chart.attr(7, 1), 0x1B);    // the Y labels
  EXPECT_EQ(chart.attr(2, 20), 0x1B);   // the heading
  EXPECT_TRUE(designertest::ShowsMessage(chart, " "));
  EXPECT_EQ(dir.read("D1000").size(), 9u * 240);
}

TEST_F(ChartItemTest, AChartOverYearsOfTheWholeFile) {
  dir.write("D1000", Sold({{"   120", "06-15-86"},
                           {"    30", "02-01-87"},
                           {"    30", "11-30-87"},
                           {"   240", "07-04-88"},
                           {"    90", "03-03-89"},
                           {"    10", "12-31-89"}}));
  // F7: from the earliest date to the latest (1295 days), whole years after the first period.
  const RunResult r = RunProgram(1, "<F7><Dump:chart> ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const ScreenDump& chart = Shot(r, "chart");
  EXPECT_EQ(chart.at(20, 15, 50),
            "\u250206-15-86  01-01-87  01-01-88  01-01-89" + std::string(11, ' '));
  // Sums 120, 60, 240, 100: highest 240, lowest 60, unit 30.
  const std::vector<std::string> labels = {"    240", "    210", "    180", "    150",
                                           "    120", "     90", "     60"};
  for (size_t k = 0; k < labels.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(chart.at(7 + 2 * static_cast<int>(k), 1, 7), labels[k]);
  }
  // Heights 4, 0, 12 and 2 rows.
  for (auto [col, height] : std::vector<std::pair<int, int>>{{16, 4}, {26, 0}, {36, 12}, {46, 2}}) {
    SCOPED_TRACE(col);
    for (int row = 7; row <= 18; ++row) {
      EXPECT_EQ(chart.at(row, col, 1), row >= 19 - height ? "\u2588" : " ") << row;
    }
    EXPECT_EQ(chart.at(19, col, 1), "\u2580");
  }
}

TEST_F(ChartItemTest, SevenPeriodsStandNarrowerAndARangeOverTheTurnOfAYearTakesItsDates) {
  dir.write("D1000", Sold({{"     6", "01-31-90"},
                           {"    60", "04-10-90"},
                           {"    30", "07-30-90"},
                           {"    12", "11-30-89"},
                           {"    24", "02-01-90"}}));
  // 01-31-90 to 07-30-90: seven periods, 9 columns apart and 5 wide, the seventh within the
  // chart.
  RunResult r = RunProgram(1, "013190073090<Dump:seven> ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const ScreenDump& seven = Shot(r, "seven");
  EXPECT_EQ(seven.at(20, 16, 62), "01-31-90 02-01-90 03-01-90 04-01-90 05-01-90 06-01-90 07-01-90");
  EXPECT_EQ(seven.at(7, 43, 5), "\u2588\u2588\u2588\u2588\u2588");  // April, the highest
  EXPECT_EQ(seven.at(7, 70, 5), "     ");
  EXPECT_EQ(seven.at(13, 70, 5), "\u2588\u2588\u2588\u2588\u2588");  // July, half of it
  EXPECT_EQ(seven.attr(12, 75), 0x70);
  EXPECT_EQ(seven.at(19, 75, 1), "\u25ba");

  // 11-01-89 to 02-28-90: by their texts no date lies within, by the calendar four months do.
  r = RunProgram(1, "110189022890<Dump:turn> ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const ScreenDump& turn = Shot(r, "turn");
  EXPECT_EQ(turn.at(20, 16, 38), "11-01-89  12-01-89  01-01-90  02-01-90");
  // November 12 and February 24 (the highest, 12 rows), January 6.
  EXPECT_EQ(turn.at(13, 16, 7), "\u2588\u2588\u2588\u2588\u2588\u2588\u2588");
  EXPECT_EQ(turn.at(12, 16, 7), "       ");
  EXPECT_EQ(turn.at(7, 46, 7), "\u2588\u2588\u2588\u2588\u2588\u2588\u2588");
  EXPECT_EQ(turn.at(19, 26, 7), "\u2500\u2500\u2500\u2500\u2500\u2500\u2500");  // December: 0
}

TEST_F(ChartItemTest, ARangeTheWrongWayRoundAndAnEmptySelection) {
  dir.write("D1000", Sold({{"    10", "01-15-90"}}));
  RunResult r = RunProgram(1, "123190010190<Dump:told><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(Told(r, "INVALID DATES")) << Screens(r);

  // No record in the range: the bars are empty and the labels 0.
  r = RunProgram(1, "010180123180<Dump:empty> ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const ScreenDump& empty = Shot(r, "empty");
  EXPECT_EQ(empty.at(19, 1, 7), "      0");
  EXPECT_EQ(empty.at(7, 1, 7), "       ");
  EXPECT_EQ(empty.at(19, 16, 7), "\u2500\u2500\u2500\u2500\u2500\u2500\u2500");

  // ESC at the range: the chart ends and nothing is drawn.
  r = RunProgram(1, "<Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"), Sold({{"    10", "01-15-90"}}));
}

}  // namespace
