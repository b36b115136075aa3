// Ranges of a date field select by date, on the demo application made on a day of 2027, whose
// invoices run from 2025 into 2027: a report over the turn of a year, a line screen over one
// month, and the chart of the whole file from its first invoice date to its last.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/dates.h"
#include "tests/e2e/demo_fixture.h"
#include "tests/support/e2e.h"

namespace {

using testsupport::RunResult;

const std::map<std::string, std::string> kToday = {{"LORVEN_DATE", "2027-01-04"}};

class DateRangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult made =
        testsupport::RunScripted(base.path(), "lorven-demo", {"demo"}, "", kToday);
    ASSERT_EQ(made.status, 0) << made.stderrText;
    path = base.file("demo");
  }
  RunResult Lorven(const std::string& script) {
    return testsupport::RunScripted(path, "lorven", {}, script, kToday);
  }
  // The live invoices whose date lies from..to, by date, as (invoice number, date).
  std::vector<std::pair<std::string, std::string>> InvoicesBetween(const std::string& from,
                                                                   const std::string& to) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& rec :
         demotest::Records(base.read("demo/" + std::string(demotest::kInvoices)))) {
      if (demotest::Deleted(rec)) continue;
      const std::string date = demotest::Field(rec, 14, 8);
      const int d = kit::DateOrder(date);
      if (d >= kit::DateOrder(from) && d <= kit::DateOrder(to)) {
        out.emplace_back(demotest::Field(rec, 1, 7), date);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  testsupport::TempDir base;
  std::string path;
};

// The dates of every invoice printed in a plain copy: the lines that start with an invoice
// number, its date in columns 16..23.
std::vector<std::pair<std::string, std::string>> PrintedInvoices(const std::string& plain) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 23 || line[6] < '0' || line[6] > '9' || line[17] != '-') continue;
    out.emplace_back(line.substr(0, 7), line.substr(15, 8));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(DateRangesTest, AReportOverTheTurnOfAYearPrintsExactlyTheInvoicesInIt) {
  // MONTHEND: its sorts, then the invoice list by DATE (12-01-25 to 01-31-26) and any client.
  const RunResult r = Lorven(
      "xA<Down><Down><Enter>120125013126"
      "0<Enter>999999<Enter> <Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto expected = InvoicesBetween("12-01-25", "01-31-26");
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(PrintedInvoices(base.read("demo/PRN.TXT")), expected);
}

TEST_F(DateRangesTest, ALineScreenOverOneMonthShowsNoneOfAnotherYear) {
  // INVOICES, its line screen (look up) by DATE from 12-01-26 to 12-31-26.
  const RunResult r = Lorven("xA<Down><Enter><Esc>120126123126<Dump:lines><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const testsupport::ScreenDump* lines = r.find("lines");
  ASSERT_NE(lines, nullptr);
  std::vector<std::pair<std::string, std::string>> shown;
  for (int row = 4; row <= 21; ++row) {
    const std::string invoice = lines->at(row, 1, 7);
    if (invoice.find_first_not_of(' ') == std::string::npos) continue;
    shown.emplace_back(invoice, lines->at(row, 16, 8));
  }
  std::sort(shown.begin(), shown.end());
  const auto expected = InvoicesBetween("12-01-26", "12-31-26");
  ASSERT_FALSE(expected.empty());
  ASSERT_LE(expected.size(), 18u) << "more than a page: the test would read only the first";
  EXPECT_EQ(shown, expected);
  // December 2025 holds invoices too; none of them is shown.
  EXPECT_FALSE(InvoicesBetween("12-01-25", "12-31-25").empty());
}

TEST_F(DateRangesTest, TheChartOfTheWholeFileRunsFromTheFirstInvoiceDateToTheLast) {
  const RunResult r = Lorven("xA<Down><Down><Enter><F7>x<F7>xN<F7><Dump:chart>x<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const testsupport::ScreenDump* chart = r.find("chart");
  ASSERT_NE(chart, nullptr);
  const auto all = InvoicesBetween("01-01-00", "12-31-99");
  ASSERT_FALSE(all.empty());
  std::string first = all.front().second, last = first;
  for (const auto& [invoice, date] : all) {
    if (kit::DateOrder(date) < kit::DateOrder(first)) first = date;
    if (kit::DateOrder(date) > kit::DateOrder(last)) last = date;
  }
  // The X axis's labels start at the first date, one each nine columns: seven periods over the
  // two years of invoices, the last one starting before the last invoice.
  EXPECT_EQ(chart->at(20, 16, 8), first) << chart->row(20);
  for (int k = 0; k < 7; ++k) {
    EXPECT_TRUE(kit::IsRealDate(chart->at(20, 16 + 9 * k, 8))) << chart->row(20);
  }
  EXPECT_LE(kit::DateOrder(chart->at(20, 16 + 9 * 6, 8)), kit::DateOrder(last));
}

}  // namespace
