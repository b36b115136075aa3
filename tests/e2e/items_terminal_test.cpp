// Reports and charts in a real terminal: on the definitions, programs and records of a new
// user's road (items_road.h), tmux runs the driver, and real key presses print the report and
// show the chart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/items_road.h"
#include "tests/support/e2e.h"
#include "tests/support/tmux_test.h"

namespace {

class ItemsTerminal : public testsupport::TmuxTest {
 protected:
  ItemsTerminal() : TmuxTest("lorven-items") {}

  testsupport::TempDir dir;
};

TEST_F(ItemsTerminal, APrintedReportAndAChartByRealKeys) {
  // The definitions, the programs and five sales, made the scripted way.
  const testsupport::RunResult made =
      testsupport::RunScripted(dir.path(), "lorven", {},
                               "x" + itemroad::Definitions() + itemroad::Programs() +
                                   "<Esc>A<Enter>" + itemroad::Entries() + "<Esc><Esc><Esc>");
  ASSERT_EQ(made.status, 0) << made.stderrText;
  dir.remove("DE");

  StartProgram(dir.path(), "LORVEN_DATE=1987-03-05 LORVEN_TIME=09:05:07 LORVEN_FRAME_DELAY=0",
               "lorven", "DRIVER-ENDED");
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("A. APPLICATIONS")) << Screen();
  Keys("a");
  ASSERT_TRUE(WaitFor("QTY REPORT")) << Screen();

  // REPORT: the range of CODE, then the printer's message.
  Keys("Down Enter");
  ASSERT_TRUE(WaitFor("Data for report is selected by")) << Screen();
  Keys("A1 Enter B2 Enter");
  ASSERT_TRUE(WaitFor("PREPARE PRINTER FOR REPORT PRINTING")) << Screen();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("QTY REPORT")) << Screen();
  for (int i = 0; i < 100 && dir.read("PRN.TXT") != itemroad::PlainPrintout(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(dir.read("PRN.TXT"), itemroad::PlainPrintout());

  // CHART over the whole file: its heading, periods and bars in line characters.
  Keys("Down Enter");
  ASSERT_TRUE(WaitFor("Data entered by :")) << Screen();
  Keys("F7");
  ASSERT_TRUE(WaitFor("12-31-86  01-01-87  02-01-87  03-01-87  04-01-87")) << Screen();
  const std::string chart = Screen();
  EXPECT_NE(chart.find("QTY BY MONTH"), std::string::npos) << chart;
  EXPECT_NE(chart.find("\u2588\u2588\u2588\u2588\u2588\u2588\u2588"), std::string::npos) << chart;
  EXPECT_NE(chart.find("\u2191"), std::string::npos) << chart;
  Keys("Enter");
  ASSERT_TRUE(WaitFor("PACK SALES")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("C. LORVEN MAINTENACE")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("DRIVER-ENDED")) << Screen();
}

}  // namespace
