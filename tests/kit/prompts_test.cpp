// The prompts with their F9 help: the help page comes up (here the viewer's notice, since no
// help file is open), its acknowledgement is taken, and the same question is asked again.
#include "kit/prompts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/keyboard.h"
#include "kit/screen.h"
#include "tests/support/memory_backend.h"

namespace {

constexpr int kRow = 15;
constexpr int kCol = 10;

// A fresh kit noting, each time a key is taken, whether the help pop-up is up.
class PromptKit : public testsupport::KitFixture {
 public:
  PromptKit() {
    keys().beforeEachKey = [this] { helpShown.push_back(kit::ReadText(1, 1, 7) == "NO HELP"); };
  }
  std::vector<bool> helpShown;
};

TEST(Prompts, F9ShowsTheHelpPageAndAsksAgain) {
  struct Case {
    const char* name;
    const char* keys;
    std::vector<bool> helpShown;  // at each key taken
  };
  const std::vector<Case> cases = {
      {"no F9", "12<Enter>", {false, false, false}},
      {"F9 first", "<F9>x12<Enter>", {false, true, false, false, false}},
      {"F9 twice", "<F9>x<F9>y<Enter>", {false, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptKit fx;
    fx.keys().Type(c.keys);
    const auto edit = kit::AskNumber(3, 0, kRow, kCol, 12);
    EXPECT_EQ(fx.helpShown, c.helpShown);
    EXPECT_EQ(fx.keys().pending(), 0u);
    ASSERT_TRUE(edit.has_value());
    EXPECT_TRUE(edit->key.IsEnter());
    // The help came and went; the pop-up's rows are as before.
    EXPECT_EQ(kit::ReadText(1, 1, 7), std::string(7, ' '));
  }
}

TEST(Prompts, EscapeGivesNothingAndOtherKeysComeBack) {
  PromptKit fx;
  fx.keys().Type("AB<Esc>");
  EXPECT_EQ(kit::AskText(5, kRow, kCol, 3), std::nullopt);

  fx.keys().Type("XY<F9>xZ<Down>");
  const std::optional<kit::TextEdit> text = kit::AskText(5, kRow + 1, kCol, 3);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->value, "ZY   ");  // the edit after the help starts on what was typed
  EXPECT_EQ(text->key, kit::KeyEvent::Scan(kit::kDown));

  fx.keys().Type("<F9>x122587");
  const auto date = kit::AskDashed(8, 3, 6, kRow + 2, kCol, 3);
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->value, "12-25-87");
}

TEST(Prompts, YesNoQuestions) {
  struct Case {
    const char* keys;
    bool yes;
  };
  for (const Case& c : {Case{"y", true}, Case{"Y", true}, Case{"n", false}, Case{"<Esc>", false},
                        Case{"<Enter>", false}, Case{"<F9>xY", true}, Case{"<F1>", false}}) {
    SCOPED_TRACE(c.keys);
    PromptKit fx;
    fx.keys().Type(c.keys);
    EXPECT_EQ(kit::AskYesNo(0x4F, "SURE (Y/N)?", 9), c.yes);
    EXPECT_EQ(fx.keys().pending(), 0u);
  }
}

TEST(Prompts, TheBarIsLitWhileTheKeyIsAwaitedAndPaintedBackAfter) {
  PromptKit fx;
  std::vector<uint8_t> barAttrs;
  fx.keys().beforeEachKey = [&] { barAttrs.push_back(kit::CellAt(kRow, 30).attr); };
  fx.keys().Type("<F9>xq");
  const kit::KeyEvent key = kit::AskOnBar({kRow, 20, 40, 0x1E}, 0x4F, "?", 7);
  EXPECT_EQ(key, kit::KeyEvent::Char('q'));
  // Lit for the first key, under the help for its acknowledgement, lit again for the answer.
  EXPECT_EQ(barAttrs, (std::vector<uint8_t>{0x70, 0x1E, 0x70}));
  EXPECT_EQ(kit::CellAt(kRow, 20).attr, 0x1E);
  EXPECT_EQ(kit::CellAt(kRow, 40).attr, 0x1E);
  EXPECT_EQ(kit::CellAt(kRow, 41).attr, 0x07);
  EXPECT_EQ(kit::CellAt(23, 0).attr, 0x4F);
}

TEST(Prompts, WithoutAHelpPageF9IsAnAnswer) {
  PromptKit fx;
  fx.keys().Type("<F9>");
  EXPECT_EQ(kit::AskKey(0x4F, "?", kit::kNoHelp), kit::KeyEvent::Scan(kit::kF9));
  EXPECT_EQ(fx.helpShown, std::vector<bool>{false});
}

}  // namespace
