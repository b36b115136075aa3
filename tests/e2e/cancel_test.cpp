// Long passes of LVRUN cancelled with ESC at chosen moments (the script presses it while the
// pass runs): every item that rewrites a file, a line screen's taking and writing back, a
// report's selection, sort and printing, a chart's sums and the F7 search. Each leaves every
// file as it was, no scratch file behind, and tells the user; the wait line shows the
// percentage rising meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/items_fixture.h"
#include "tests/support/tmux_test.h"

namespace {

using runtest::Record;
using testsupport::RunResult;

// Enough records that every pass asks several times whether to go on.
constexpr int kRecords = 20000;

std::string LargeStock() {
  std::string out;
  out.reserve(static_cast<size_t>(kRecords) * 240);
  for (int i = 0; i < kRecords; ++i) {
    const std::string qty = std::to_string(i % 10);  // a compress's sums fit
    const std::string sold = std::to_string(i % 97);
    const std::string month = std::to_string(101 + i % 12).substr(1);
    const std::string day = std::to_string(101 + i % 28).substr(1);
    out += Record("C" + std::to_string(i % 50), "ITEM" + std::to_string((i * 7919) % kRecords),
                  std::string(4 - qty.size(), ' ') + qty, "    1.00",
                  std::string(6 - sold.size(), ' ') + sold, month + "-" + day + "-87");
  }
  return out;
}

// One kind of pass: the item that runs it and the keys of the run, with "@" where the keys
// that press ESC during the pass go (just before the key that starts it), and moments before
// it commits, in percent.
struct Case {
  const char* name;
  const char* itemKeys;
  const char* run;
  const char* told;
  std::vector<int> moments = {0, 25, 50, 75};
};

const char kFileKept[] = "CANCELLED - FILE NOT CHANGED  ";
const char kNothingPrinted[] = "CANCELLED - NOTHING PRINTED  ";

const Case kCases[] = {
    {"sort", itemtest::kSortKeys, "@<Enter>", kFileKept},
    {"clear", itemtest::kClearKeys, "<Enter>C1<Enter>C4@<Enter>", kFileKept},
    // The other file is written first, in the middle of the pass: from then on it goes on.
    {"add to EOF", itemtest::kAddKeys, "<Enter>C1<Enter>C4@<Enter>", kFileKept, {0, 20, 40}},
    // Its groups are few: the new file is written at once, half way.
    {"compress", itemtest::kCompressKeys, "@<Enter>", kFileKept, {0, 15, 30, 45}},
    {"line screen, taking", itemtest::kLineUpdateKeys, "<Enter>C1<Enter>C4@<Enter>", kFileKept},
    // Browsing writes the records back too, the selected ones after the others.
    {"line screen, writing back", itemtest::kLineBrowseKeys, "<Enter>C1<Enter>C4<Enter>@<Esc>",
     kFileKept},
    {"report, selection and sort", itemtest::kReportKeys, "<Enter>@<F7>", kFileKept},
    {"report, printing", itemtest::kReportKeys, "<Enter><F7>@ ", kNothingPrinted},
    {"chart", itemtest::kChartKeys, "<Enter>@<F7>", kFileKept},
    {"F7 search", itemtest::kFormUpdateKeys, "<Enter><F7>QQQ@<Enter>", kFileKept},
};

class CancelTest : public itemtest::Items {
 protected:
  // The files a pass may touch, as they are.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const char* name : {"D1000", "D1001", "PRN", "PRN.TXT"}) {
      files.push_back(dir.exists(name) ? dir.read(name) : "(none)");
    }
    return files;
  }
  bool ScratchLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".NEW") return true;
    }
    return false;
  }
};

TEST_F(CancelTest, EscDuringEachKindOfPassLeavesEveryFileAsItWas) {
  const std::string stock = LargeStock();
  const std::string archive = itemtest::ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dir.remove("PLORVEN");
    MakeProgram("WORK", c.itemKeys);
    for (int moment : c.moments) {
      SCOPED_TRACE(moment);
      dir.write("D1000", stock);
      dir.write("D1001", archive);
      dir.write("PRN", "old job\r\n");
      dir.write("PRN.TXT", "old job\n");
      const std::vector<std::string> before = Files();
      std::string keys = c.run;
      keys.replace(keys.find('@'), 1, "<Pass:" + std::to_string(moment) + ":Esc>");
      // After the message, ESC leaves the item where one is still open, then LVRUN.
      const RunResult r = Run(keys + "<Dump:told> <Esc><Esc><Esc>");
      ASSERT_EQ(r.status, 0) << Screens(r);
      EXPECT_TRUE(Told(r, c.told)) << Screens(r);
      EXPECT_TRUE(Files() == before);
      EXPECT_FALSE(ScratchLeft());
    }
  }
}

TEST_F(CancelTest, TheWaitLineShowsThePercentageRising) {
  MakeProgram("SORT", itemtest::kSortKeys);
  dir.write("D1000", LargeStock());
  std::string keys;
  for (int moment : {10, 30, 50, 70, 90}) {
    keys += "<Pass:" + std::to_string(moment) + ":Dump:at " + std::to_string(moment) + ">";
  }
  const RunResult r = Run(keys + "<Enter><Dump:back><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  int last = -1;
  for (int moment : {10, 30, 50, 70, 90}) {
    SCOPED_TRACE(moment);
    const testsupport::ScreenDump& s = Shot(r, "at " + std::to_string(moment));
    EXPECT_EQ(s.at(23, 0, 75),
              std::string(26, ' ') + "*** P l e a s e   w a i t ***" + std::string(20, ' '));
    EXPECT_EQ(s.at(23, 78, 2), "% ");
    const int percent = std::stoi(s.at(23, 75, 3));
    EXPECT_GE(percent, moment);
    EXPECT_GT(percent, last);
    last = percent;
  }
  // The sort went to its end.
  EXPECT_NE(dir.read("D1000"), LargeStock());
}

// In a real terminal: the percentage on the wait line, and the Esc key pressed during a pass that
// writes slowly, as on a slow disk.
class CancelTerminal : public testsupport::TmuxTest {
 protected:
  CancelTerminal() : TmuxTest("lorven-cancel") {}
  testsupport::TempDir dir;
};

TEST_F(CancelTerminal, EscOnTheWaitLineCancelsASortAndTheFileStaysAsItWas) {
  itemtest::WriteItemsDirectory(dir);
  const RunResult made = itemtest::MakeItemProgram(dir, "SORT", itemtest::kSortKeys);
  ASSERT_EQ(made.status, 0) << made.stderrText;
  const std::string stock = LargeStock();
  dir.write("D1000", stock);

  StartProgram(dir.path(),
               "LD_PRELOAD=" + testsupport::FaultShimPath() +
                   " LORVEN_FAULT_SLOW=300 LORVEN_FAULT_FILES=D1000.NEW LORVEN_FRAME_DELAY=0",
               "LVRUN", "RUNNER-ENDED");
  ASSERT_TRUE(WaitFor("SORT WORK")) << Screen();
  Keys("Enter");
  // The new file is being written: the percentage stands at the right of the wait line.
  ASSERT_TRUE(WaitFor("*** P l e a s e   w a i t ***")) << Screen();
  ASSERT_TRUE(WaitFor("%")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("CANCELLED - FILE NOT CHANGED")) << Screen();
  EXPECT_TRUE(dir.read("D1000") == stock) << "the data file changed";
  EXPECT_FALSE(dir.exists("D1000.NEW"));
  // The program goes on: the list again, and Esc leaves it.
  Keys("Enter");
  ASSERT_TRUE(WaitFor("[ENTER] - select")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("RUNNER-ENDED")) << Screen();
}

}  // namespace
