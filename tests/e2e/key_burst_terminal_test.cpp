// Keys that arrive together in a real terminal: tmux sends 2,000 Down keys in one piece to a line
// screen that updates, where each key writes its record to the file on disk before the next is
// read, on a slow disk (the fault shim makes each write take 2 ms longer), so that the keys of one
// read take far longer than an Esc is held. Every one is taken as Down, none as Esc or as the
// characters of a sequence cut in two by a read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/screen_definition.h"
#include "records/settings.h"
#include "tests/e2e/runner_fixture.h"
#include "tests/support/e2e.h"
#include "tests/support/tmux_test.h"

namespace {

constexpr int kRecords = 2500;
constexpr int kDowns = 2000;

std::string Code(int n) {
  char code[8];
  std::snprintf(code, sizeof code, "R%04d", n);
  return code;
}

class KeyBurst : public testsupport::TmuxTest {
 protected:
  KeyBurst() : TmuxTest("lorven-burst") {}

  // STOCK with its line screen LIST, the program LINES updating it, and the records R0001 ..
  // R2500 in order.
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    dir.write("SLORVEN", designertest::Str(records::EncodeSettings(records::DefaultSettings())));
    dir.write("FLORVEN", designertest::DataFile(1000, "STOCK", runtest::StockFields()));
    dir.write("QLORVEN", designertest::Str(records::EncodeScreen(runtest::EntryScreen())) +
                             designertest::Str(records::EncodeScreen(runtest::ListScreen())));
    const testsupport::RunResult made = testsupport::RunScripted(
        dir.path(), "LVPROG", {},
        runtest::NewProgram("LINES", "LINES WORK", 2, "1", true) + "<Esc>");
    ASSERT_EQ(made.status, 0) << made.stderrText;
    std::string records;
    for (int n = 1; n <= kRecords; ++n) {
      records += runtest::Record(Code(n), "PART " + std::to_string(n), "   1", "    1.00");
    }
    dir.write("D1000", records);
  }
  std::string Row(int row) {
    std::istringstream lines(Screen());
    std::string line;
    for (int r = 0; r <= row && std::getline(lines, line); ++r) {
    }
    return line;
  }

  testsupport::TempDir dir;
};

TEST_F(KeyBurst, TwoThousandDownKeysSentAtOnceAreAllTakenAsDownKeys) {
  const std::string before = dir.read("D1000");
  StartProgram(
      dir.path(),
      "LD_PRELOAD=" + testsupport::FaultShimPath() + " LORVEN_FAULT_SLOW=2 LORVEN_FRAME_DELAY=0",
      "LVRUN", "RUNNER-ENDED");
  ASSERT_TRUE(WaitFor("LINES WORK")) << Screen();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("Data entered by :")) << Screen();
  Keys("R Enter RZ Enter");
  ASSERT_TRUE(WaitFor(Code(18))) << Screen();  // the first page: rows 4 to 21

  std::string downs;
  for (int k = 0; k < kDowns; ++k) downs += " Down";
  Keys(downs);
  // The bar on record 2001 at the foot of the page, which has moved a record at a time.
  bool there = false;
  for (int i = 0; i < 1200 && !there; ++i) {
    there = Row(21).find(Code(kDowns + 1)) != std::string::npos;
    if (!there) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(there) << Screen();
  EXPECT_NE(Row(4).find(Code(kDowns + 1 - 17)), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("RUNNER-ENDED"), std::string::npos) << Screen();

  // Still the line screen: Esc leaves it, the records as they were.
  Keys("Escape");
  ASSERT_TRUE(WaitFor("LINES WORK")) << Screen();
  EXPECT_TRUE(dir.read("D1000") == before) << "the data file changed";
  Keys("Escape");
  ASSERT_TRUE(WaitFor("RUNNER-ENDED")) << Screen();
}

}  // namespace
