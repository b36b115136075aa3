// LVRUN's program list: 19 programs at a time, the bar and the page keys as the list keeps
// them, and ENTER opening the program under the bar.
#include <gtest/gtest.h>

#include <cstdio>

#include "records/program_record.h"
#include "tests/e2e/runner_fixture.h"

namespace {

using testsupport::RunResult;

class ProgramListTest : public runtest::Runner {
 protected:
  void SetUp() override {
    Runner::SetUp();
    std::string plorven;
    for (int k = 1; k <= 40; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "P%02d     ", k);
      records::ProgramRecord p;
      p.name.set(name);
      p.description.set(runtest::Pad(std::string("PROGRAM ") + name, 40));
      plorven += runtest::Str(records::EncodeProgramRecord(p));
    }
    dir.write("PLORVEN", plorven);
  }
};

TEST_F(ProgramListTest, PageKeysMoveTheListAndEnterOpensTheProgramUnderTheBar) {
  const RunResult r =
      Run("<Dump:first><PgUp><Dump:pgup><End><Dump:end><PgDn><Dump:pgdn>"
          "<Home><Up><Down><Down><Dump:moved><Enter><Dump:opened> <Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  struct Case {
    const char* label;
    const char* top;     // the program on row 3
    const char* bottom;  // the program on row 21
    int bar;             // the row of the bar
  } cases[] = {
      {"first", "P01", "P19", 3}, {"pgup", "P22", "P40", 3},  {"end", "P01", "P19", 3},
      {"pgdn", "P20", "P38", 3},  {"moved", "P01", "P19", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const testsupport::ScreenDump& s = Shot(r, c.label);
    EXPECT_EQ(s.at(3, 5, 3), c.top);
    EXPECT_EQ(s.at(21, 5, 3), c.bottom);
    EXPECT_EQ(s.attr(c.bar, 1), 0x70);
    EXPECT_EQ(s.attr(c.bar, 78), 0x70);
  }
  EXPECT_EQ(Shot(r, "first").row(2),
            "║───────────────────┼──────────────────────────────────────────────────────────║");
  EXPECT_EQ(Shot(r, "first").at(3, 22, 11), "PROGRAM P01");
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "opened"), "MISSING DATA FILE : P03.DAT"));
}

}  // namespace
