// LVRUN killed at random moments of a line-screen update: whatever the moment, the data file
// holds every one of its records, each as it was or as the user changed it.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>

#include "tests/e2e/runner_fixture.h"

namespace {

using runtest::Record;

constexpr int kRecords = 20000;

std::string Code(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "C%05d", n);
  return text;
}

class KillTest : public runtest::Runner {};

TEST_F(KillTest, AKillDuringALineScreenUpdateLosesNoRecord) {
  MakePrograms({{"LINES", 2, "1"}});
  std::string original;
  for (int n = 0; n < kRecords; ++n) original += Record(Code(n), "PART", "   1", "", "     1");
  // C05000 .. C14999 selected; QTY changed on 60 rows, one after another; then the records are
  // put back after the others.
  std::string script = "<Enter>C05<Enter>C15<Enter>";
  for (int k = 0; k < 18; ++k) script += "<Right>";
  for (int k = 0; k < 60; ++k) script += "7<Down>";
  script += "<Enter><Esc>";

  dir.write("D1000", original);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(script).status, 0);
  const int took = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());

  RecordProperty("took", took);
  std::set<std::string> codes;
  for (int n = 0; n < kRecords; ++n) codes.insert(Code(n));
  std::mt19937 random(11);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    dir.write("D1000", original);
    testsupport::RunScriptedKilled(dir.path(), "LVRUN", script,
                                   std::uniform_int_distribution<int>(0, took)(random));
    const std::string now = dir.read("D1000");
    ASSERT_EQ(now.size(), original.size());
    std::set<std::string> found;
    for (size_t at = 0; at < now.size(); at += 240) {
      const std::string rec = now.substr(at, 240);
      found.insert(rec.substr(1, 6));
      // Only QTY (and SOLD, its running total) may have changed.
      EXPECT_EQ(rec.substr(7, 12), "PART        ");
      const std::string qty = rec.substr(19, 4);
      EXPECT_TRUE(qty == "   1" || qty == "   7") << qty;
    }
    EXPECT_EQ(found, codes);
  }
  // The next run finds the file as the kill left it, and works.
  dir.write("D1000", original);
  EXPECT_EQ(Run(script).status, 0);
  EXPECT_FALSE(dir.exists("D1000.NEW"));
}

}  // namespace
