// A long pass on the wait line: its percentage, rising once across its stages and drawn in the
// line's blank columns, and the keys a script presses while it runs: Esc cancels it until it
// commits, any other key waits for the next prompt, and a dump shows the screen of that moment.
#include "kit/pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "kit/console.h"
#include "kit/key_codes.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "kit/scripted_backend.h"
#include "tests/support/memory_backend.h"

namespace {

namespace fs = std::filesystem;

std::string WaitRow() { return testsupport::Row(kit::kPromptRow); }

// The wait line with a percentage ("42%") in its place.
std::string WaitLineAt(const std::string& percent) {
  std::string line = kit::kWaitLine;
  line.replace(static_cast<size_t>(kit::kPassPercentLastColumn) + 1 - percent.size(),
               percent.size(), percent);
  return line;
}

// A scripted back end on a script in memory, its dumps in a scratch file.
class PassTest : public ::testing::Test {
 protected:
  void Script(const std::string& script) {
    script_ = script;
    at_ = 0;
    auto backend = std::make_unique<kit::ScriptedBackend>(
        [this]() -> int {
          return at_ < script_.size() ? static_cast<unsigned char>(script_[at_++]) : -1;
        },
        dumps_.string(), "TEST");
    backend_ = backend.get();
    previous_ = kit::InstallBackend(std::move(backend));
  }
  void TearDown() override {
    if (backend_ != nullptr) kit::InstallBackend(std::move(previous_));
    fs::remove(dumps_);
  }
  std::string Dumps() const {
    std::ifstream in(dumps_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reads the script's items up to its next key, as a prompt would.
  kit::KeyEvent NextKey() { return backend_->ReadKey(); }

  testsupport::KitFixture kit_;  // a clean screen
  fs::path dumps_ = fs::temp_directory_path() / ("pass_test_" + std::to_string(getpid()));
  std::string script_;
  size_t at_ = 0;
  kit::ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<kit::Backend> previous_;
};

TEST_F(PassTest, ThePercentageRisesOnceAcrossTheStagesAndGoesWithThePass) {
  Script("");
  {
    kit::Pass pass{1, 3};
    EXPECT_EQ(WaitRow(), kit::kWaitLine);  // nothing is drawn before the pass says how far
    EXPECT_TRUE(pass.At(0, 10));
    EXPECT_EQ(WaitRow(), WaitLineAt("0%"));
    EXPECT_TRUE(pass.At(10, 10));  // the first stage is a quarter of the whole
    EXPECT_EQ(WaitRow(), WaitLineAt("25%"));
    pass.NextStage();
    EXPECT_TRUE(pass.At(1, 3));
    EXPECT_EQ(WaitRow(), WaitLineAt("50%"));
    // A stage started again never takes the percentage back.
    EXPECT_TRUE(pass.At(0, 3));
    EXPECT_EQ(pass.Percent(), 50);
    EXPECT_TRUE(pass.At(3, 3));
    EXPECT_EQ(WaitRow(), WaitLineAt("100%"));
    pass.NextStage();  // past the last stage: it stays there
    EXPECT_EQ(pass.Percent(), 100);
  }
  EXPECT_EQ(WaitRow(), kit::kWaitLine);

  // A screen that came over the wait line meanwhile stays as it is when the pass ends.
  {
    kit::Pass pass;
    pass.At(7, 10);
    kit::WriteLine(kit::kPromptRow, 0, 0x07, std::string(80, '#'));
  }
  EXPECT_EQ(WaitRow(), std::string(80, '#'));
}

TEST_F(PassTest, ATerminalRedrawsAtMostTenTimesASecond) {
  // The memory back end keeps the terminal's pace: a change within 100 ms waits.
  kit::Pass pass;
  pass.At(1, 100);
  EXPECT_EQ(WaitRow(), WaitLineAt("1%"));
  pass.At(2, 100);
  EXPECT_EQ(WaitRow(), WaitLineAt("1%"));
  EXPECT_EQ(pass.Percent(), 2);
}

TEST_F(PassTest, EscPressedDuringThePassCancelsItUntilItCommits) {
  Script("<Pass:40:Esc>x");
  EXPECT_EQ(NextKey(), kit::KeyEvent::Char('x'));  // the script's own key; the Esc is armed
  {
    kit::Pass pass;
    EXPECT_TRUE(pass.At(39, 100));
    EXPECT_FALSE(pass.At(40, 100));
    EXPECT_TRUE(pass.Cancelled());
    EXPECT_FALSE(pass.At(41, 100));
  }
  // It belonged to that pass alone: the next goes to its end, and one that commits before the
  // moment of its Esc finishes too.
  {
    kit::Pass pass;
    EXPECT_TRUE(pass.At(100, 100));
  }
  Script("<Pass:50:Esc>x");
  NextKey();
  kit::Pass pass;
  pass.At(10, 100);
  pass.Commit();
  EXPECT_TRUE(pass.At(60, 100));
  EXPECT_FALSE(pass.Cancelled());
}

TEST_F(PassTest, OtherKeysWaitForTheNextPromptAndADumpShowsTheMoment) {
  Script("<Pass:20:a><Pass:30:Dump:thirty><Pass:30:Down><Pass:90:z>x<Enter>");
  EXPECT_EQ(NextKey(), kit::KeyEvent::Char('x'));
  {
    kit::Pass pass;
    for (int p = 0; p <= 60; p += 10) EXPECT_TRUE(pass.At(static_cast<uint64_t>(p), 100));
    // The pass ends at 60: the key of 90 was never pressed.
  }
  EXPECT_EQ(NextKey(), kit::KeyEvent::Char('a'));
  EXPECT_EQ(NextKey(), kit::KeyEvent::Scan(kit::kDown));
  EXPECT_EQ(NextKey(), kit::KeyEvent::Char(kit::kEnter));
  const std::string dumps = Dumps();
  ASSERT_NE(dumps.find("=== TEST thirty\n"), std::string::npos);
  EXPECT_NE(dumps.find(WaitLineAt("30%")), std::string::npos);
}

TEST(Script, PassItemsHoldTheirMomentAndTheirKeyOrDump) {
  const auto items =
      kit::ParseScript("<Pass:50:Esc><Pass:0:Dump:x><Pass:100:a><Pass:7:x41><Pass:101:Esc>");
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items[0].passPercent, 50);
  EXPECT_EQ(items[0].key, kit::KeyEvent::Char(kit::kEscape));
  EXPECT_EQ(items[1].passPercent, 0);
  EXPECT_EQ(items[1].kind, kit::ScriptItem::kDump);
  EXPECT_EQ(items[1].label, "x");
  EXPECT_EQ(items[2].passPercent, 100);
  EXPECT_EQ(items[2].key, kit::KeyEvent::Char('a'));
  EXPECT_EQ(items[3].key, kit::KeyEvent::Char('A'));
  // Past 100 it is no item of a pass: its characters stand for themselves.
  EXPECT_EQ(items[4].passPercent, -1);
  EXPECT_EQ(items[4].key, kit::KeyEvent::Char('<'));
}

}  // namespace
