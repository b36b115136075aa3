// A new user's road through the whole system, by the driver, for reports, charts and file
// maintenance: a data file, a form screen, a report form and a chart made with LVDEF, programs
// made with LVPROG, and LVRUN entering records, printing the report, showing the chart and
// compressing the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/data_record.h"
#include "tests/e2e/designer_fixture.h"
#include "tests/e2e/items_road.h"
#include "tests/support/e2e.h"

namespace {

using designertest::Pad;

// A record of this SALES (CODE A 4, NO A 3, QTY N 4, WHEN D) from its fields.
std::string Rec(const std::string& code, const std::string& no, const std::string& qty,
                const std::string& when) {
  records::DataRecord rec = records::NewRecord();
  const std::string text = Pad(code, 4) + Pad(no, 3) + qty + when;
  records::PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return std::string(rec.begin(), rec.end());
}

TEST(ItemsNewUser, ReportsChartsAndACompressOnDefinitionsAndProgramsOfTheirOwn) {
  testsupport::TempDir dir;
  using namespace itemroad;
  const std::string run = "<Esc>A<Dump:programs><Enter>" + Entries() +
                          "<Esc>"
                          "<Down><Enter>A1<Enter>B2<Enter><Dump:prepare> "
                          "<Down><Enter><F7><Dump:chart> "
                          "<Down><Enter><Dump:packed><Esc><Esc>";
  const testsupport::RunResult r =
      testsupport::RunScripted(dir.path(), "lorven", {}, "x" + Definitions() + Programs() + run);
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const testsupport::ScreenDump* list = r.find("programs");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->at(3, 5, 5), "ENTER");
  EXPECT_EQ(list->at(6, 22, 10), "PACK SALES");
  ASSERT_NE(r.find("prepare"), nullptr);
  EXPECT_EQ(r.find("prepare")->at(10, 10, 35), "PREPARE PRINTER FOR REPORT PRINTING");

  EXPECT_EQ(dir.read("PRN.TXT"), PlainPrintout());

  // Months from 12-31-86 to 04-01-87; the bars share the twelve rows (the unit, 11 over 6,
  // rounds down to 1).
  const testsupport::ScreenDump* chart = r.find("chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->at(2, 20, 12), "QTY BY MONTH");
  EXPECT_EQ(chart->at(20, 16, 48), "12-31-86  01-01-87  02-01-87  03-01-87  04-01-87");
  EXPECT_EQ(chart->at(7, 1, 7), "     12");
  EXPECT_EQ(chart->at(19, 1, 7), "      1");
  for (auto [col, height] :
       std::vector<std::pair<int, int>>{{16, 0}, {26, 6}, {36, 4}, {46, 12}, {56, 2}}) {
    SCOPED_TRACE(col);
    EXPECT_EQ(chart->at(18 - height, col, 1), " ");
    if (height > 0) {
      EXPECT_EQ(chart->at(19 - height, col, 1), "\u2588");
    }
  }

  // Compressed by CODE, QTY added: each code where its first record stood.
  EXPECT_EQ(dir.read("D1000"), Rec("A1", "1", "  15", "03-05-87") +
                                   Rec("B2", "2", "   6", "02-10-87") +
                                   Rec("C3", "4", "   7", "01-20-87"));
}

}  // namespace
