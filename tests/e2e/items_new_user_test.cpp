// A new user's road through the whole system, by the driver, for reports, charts and file
// maintenance: a data file, a form screen, a report form and a chart made with LVDEF, programs
// made with LVPROG, and LVRUN entering records, printing the report, showing the chart and
// compressing the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/data_record.h"
#include "tests/e2e/designer_fixture.h"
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
  const std::string definitions =
      // SALES: CODE A 4, NO A 3 (each sale's number), QTY N 4, WHEN D.
      "BA" "SALES<Enter><Enter>CODE<Enter>A4<Enter><Down><Enter>NO<Enter>A3<Enter><Down>"
      "<Enter>QTY<Enter>N4<Enter>0<Down><Enter>WHEN<Enter>D<Esc><Esc>"
      // ENTRY: a form asked for by NO, with CODE, QTY and WHEN.
      "C" "<Enter>ENTRY<Enter><Down><Enter><Enter><Enter>5<Enter>3<Enter>0<Down><Enter>5<Enter>5"
      "<Enter>0<Down><Enter>5<Enter>7<Enter>0<Enter>0<Down><Enter>5<Enter>9<Enter>0<Up><Up><F1>"
      "<Esc><Esc><Down><Enter>F<Esc><Esc>"
      // BYCODE: selected by CODE, sorted by WHEN within CODE, CODE at 1, QTY at 6 with its
      // total, WHEN at 11; two lines a page.
      "B" "<Enter>BYCODE<Enter><Down><Enter>QTY BY CODE<Enter><Down><Enter><Enter><F1><Enter>1"
      "<Enter>1<Enter>NN<Down><Down><Enter>6<Enter>1<Enter>YN<Down><F2><Enter>11<Enter>1"
      "<Enter>NN<Up><Up><Up><F2><Esc><Esc><Down><Enter>2<Enter>L<Esc><Esc>"
      // TREND: QTY over WHEN.
      "D" "<Enter>TREND<Enter><Down><Enter>QTY BY MONTH<Enter><Down><Enter><Enter><Down><Down>"
      "<F1><Down><F2><Esc><Esc><Esc><Esc>";
  const std::string programs =
      "E" "ENTER<Enter>ENTER SALES<Enter><Enter>1<Enter>2<Esc>"
      "AREPORT<Enter>QTY REPORT<Enter><Enter>2<Enter><Esc>"
      "ACHART<Enter>QTY CHART<Enter><Enter>3<Enter><Esc>"
      "APACK<Enter>PACK SALES<Enter><Enter>44<Enter><F1><Down><Down><Enter>3<Esc><Esc><Esc>";
  std::string entries;
  // Sale number, Y to create it, then CODE, QTY and WHEN (the date's last digit moves on).
  for (const char* r : {"1<Enter>YA1<Down>12<Down>030587", "2<Enter>YB2<Down>5<Down>021087",
                        "3<Enter>YA1<Down>3<Down>040187", "4<Enter>YC3<Down>7<Down>012087",
                        "5<Enter>YB2<Down>1<Down>123186"}) {
    entries += std::string(r) + "<Enter>Y";
  }
  const std::string run = "<Esc>A<Dump:programs><Enter>" + entries + "<Esc>"
                          "<Down><Enter>A1<Enter>B2<Enter><Dump:prepare> "
                          "<Down><Enter><F7><Dump:chart> "
                          "<Down><Enter><Dump:packed><Esc><Esc>";
  const testsupport::RunResult r =
      testsupport::RunScripted(dir.path(), "lorven", {}, "x" + definitions + programs + run);
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const testsupport::ScreenDump* list = r.find("programs");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->at(3, 5, 5), "ENTER");
  EXPECT_EQ(list->at(6, 22, 10), "PACK SALES");
  ASSERT_NE(r.find("prepare"), nullptr);
  EXPECT_EQ(r.find("prepare")->at(10, 10, 35), "PREPARE PRINTER FOR REPORT PRINTING");

  // By CODE, then by date within it (12-31-86 before 02-10-87); three record lines a page.
  const std::string dashes(18, '-');
  std::vector<std::string> page = {"TOVA SOFTWARE 03-05-87 09:05:07", "",
                                   Pad("QTY BY CODE", 40) + "                                PAGE",
                                   "", "From : A1   to : B2  ", "", "CODE QTY  WHEN    ", dashes};
  const std::vector<std::string> lines = {
      "",
      page[0], page[1], page[2] + "  1", page[3], page[4], page[5], page[6], page[7],
      "A1     12 03-05-87", "A1      3 04-01-87", "B2      1 12-31-86",
      dashes, "       16 ", "PAGE SUBTOTAL", "\f",
      page[0], page[1], page[2] + "  2", page[3], page[4], page[5], page[6], page[7],
      "B2      5 02-10-87",
      dashes, "        5 ", "PAGE SUBTOTAL", dashes, "       21 ", "REPORT TOTAL", "\f",
  };
  std::string plain;
  for (const std::string& l : lines) plain += l + "\n";
  EXPECT_EQ(dir.read("PRN.TXT"), plain);

  // Months from 12-31-86 to 04-01-87; the bars share the twelve rows (the unit, 11 over 6,
  // rounds down to 1).
  const testsupport::ScreenDump* chart = r.find("chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->at(2, 20, 12), "QTY BY MONTH");
  EXPECT_EQ(chart->at(20, 16, 48), "12-31-86  01-01-87  02-01-87  03-01-87  04-01-87");
  EXPECT_EQ(chart->at(7, 1, 7), "     12");
  EXPECT_EQ(chart->at(19, 1, 7), "      1");
  for (auto [col, height] : std::vector<std::pair<int, int>>{{16, 0}, {26, 6}, {36, 4}, {46, 12}, {56, 2}}) {
    SCOPED_TRACE(col);
    EXPECT_EQ(chart->at(18 - height, col, 1), " ");
    if (height > 0) {
      EXPECT_EQ(chart->at(19 - height, col, 1), "\u2588");
    }
  }

  // Compressed by CODE, QTY added: each code where its first record stood.
  EXPECT_EQ(dir.read("D1000"),
            Rec("A1", "1", "  15", "03-05-87") + Rec("B2", "2", "   6", "02-10-87") +
                Rec("C3", "4", "   7", "01-20-87"));
}

}  // namespace
