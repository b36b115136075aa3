// The driver lorven chaining the programs through the marker files.
#include <gtest/gtest.h>

#include "kit/console.h"
#include "tests/support/e2e.h"

namespace {

int CountDumps(const testsupport::RunResult& r, const std::string& program,
               const std::string& label) {
  int n = 0;
  for (const auto& s : r.screens) n += s.program == program && s.label == label;
  return n;
}

TEST(Driver, ChainsTheProgramsAndResumesTheMenu) {
  testsupport::TempDir dir;
  dir.write("DE", "");  // left from an earlier run: removed, so it cannot stop the chain early
  // Notice, A (applications: the driver starts LVRUN), then the main menu again without the
  // notice, and ESC to leave.
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "xA<Dump:back><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(dir.exists("HELP.LES"));  // put there from beside the driver
  EXPECT_EQ(CountDumps(r, "LVMENU", "end"), 2);
  const auto* back = r.find("back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->at(8, 30, 15), "A. APPLICATIONS");
  EXPECT_EQ(r.last().at(10, 10, 39), "To come back to Lorven : LORVEN [ENTER]");
  EXPECT_TRUE(dir.exists("DE"));
  EXPECT_FALSE(dir.exists("DP"));
}

TEST(Driver, StopsWhenTheScriptRunsOut) {
  testsupport::TempDir dir;
  const auto r = testsupport::RunScripted(dir.path(), "lorven", {}, "x");
  EXPECT_EQ(r.status, kit::kScriptEndedStatus);
  EXPECT_EQ(r.last().label, "script ended");
}

}  // namespace
