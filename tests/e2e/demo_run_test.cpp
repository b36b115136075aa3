// A new user runs each program of the demo application to its end through the driver: the
// client and invoice screens, the month end with its sorts, reports and chart. It needs the
// runner to run every kind of item.
#include <gtest/gtest.h>

#include "kit/fixed_point.h"
#include "records/data_record.h"
#include "tests/e2e/demo_fixture.h"
#include "tests/support/e2e.h"

namespace {

using demotest::DemoDirectory;

class DemoRunTest : public DemoDirectory {};

TEST_F(DemoRunTest, EveryProgramRunsToItsEnd) {
  const std::string invoicesBefore = read(demotest::kInvoices);
  const auto r = Lorven({}, demotest::kEveryProgram);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* programs = r.find("programs");
  ASSERT_NE(programs, nullptr);
  EXPECT_EQ(programs->program, "LVRUN");
  const auto* chart = r.find("chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->contains("INVOICE AMOUNTS BY MONTH"));

  // The month end sorted the invoices by date (deleted ones gone) and printed their totals.
  const std::string live = demotest::LiveRecords(invoicesBefore);
  const std::string invoices = read(demotest::kInvoices);
  ASSERT_EQ(invoices.size(), live.size());
  int64_t cents = 0;
  std::string last;
  for (const std::string& rec : demotest::Records(invoices)) {
    cents += records::FixedOfText(demotest::Field(rec, 50, 10));
    const std::string date = demotest::Field(rec, 14, 8);
    const std::string key = date.substr(6, 2) + date.substr(0, 2) + date.substr(3, 2);
    EXPECT_LE(last, key);
    last = key;
  }
  const std::string prn = read("PRN");
  EXPECT_NE(prn.find("INVOICES BY CLIENT AND DATE"), std::string::npos);
  const size_t total = prn.find("REPORT TOTAL");
  ASSERT_NE(total, std::string::npos);
  // The report total of AMOUNT stands on the line before, from print column 60.
  const size_t lineEnd = prn.rfind('\n', total);
  const size_t lineStart = prn.rfind('\n', lineEnd - 1) + 1;
  const std::string totals = prn.substr(lineStart, lineEnd - lineStart);
  EXPECT_NE(totals.find(kit::FormatFixed(cents, 7, 2)), std::string::npos) << totals;
  EXPECT_NE(prn.find("Anchor Marine Supply"), std::string::npos);  // a client card
}

}  // namespace
