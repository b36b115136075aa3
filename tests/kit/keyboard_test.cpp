// GetKey's prompt line, status line, clock and key translation; ShowError.
#include <gtest/gtest.h>

#include "kit/frame.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "tests/support/memory_backend.h"

using kit::CellAt;

namespace {

TEST(GetKey, CentresShortPromptsAndStartsLongOnesAtColumnZero) {
  struct Case {
    int len;
    int start;
  };
  for (const Case& c : {Case{70, 3}, Case{78, 0}, Case{79, 0}, Case{80, 0}, Case{10, 33}}) {
    SCOPED_TRACE(c.len);
    testsupport::KitFixture fx;
    fx.keys().Type("a");
    const std::string msg(c.len, 'm');
    kit::GetKey(0x1F, c.len, msg);
    const std::string row = testsupport::Row(23);
    EXPECT_EQ(row.find('m'), static_cast<size_t>(c.start));
    EXPECT_EQ(row.rfind('m'), static_cast<size_t>(c.start + c.len - 1));
    EXPECT_EQ(CellAt(23, 79).attr, 0x1F);
  }
}

TEST(GetKey, ScrollsMessagesLongerThanTheLine) {
  testsupport::KitFixture fx;
  fx.keys().Type("a");
  std::string msg;
  for (int i = 0; i < 81; ++i) msg += static_cast<char>('A' + i % 26);
  kit::GetKey(0x1F, 81, msg);
  // The first step shows the message from its first character, wrapping after the 81st.
  EXPECT_EQ(testsupport::Row(23), msg.substr(0, 80));
}

TEST(GetKey, ReturnsKeysWithTheirKind) {
  struct Case {
    const char* script;
    uint8_t key;
    bool extended;
    bool shift;
  };
  for (const Case& c : {Case{"<F1>", 0x3B, true, false}, Case{"<Esc>", 27, false, false},
                        Case{"+", '!', false, true}, Case{"-", '#', false, true},
                        Case{"+", '+', false, false}, Case{"x", 'x', false, true},
                        Case{"<Enter>", 13, false, false}, Case{"<Esc>", 27, false, true}}) {
    SCOPED_TRACE(c.script);
    testsupport::KitFixture fx;
    fx.keys().shifts.shift = c.shift;
    fx.keys().Type(c.script);
    EXPECT_EQ(kit::GetKey(0x1F, 0, ""), (kit::KeyEvent{c.key, c.extended}));
  }
}

TEST(GetKey, ShowsStatusLabelsAndClock) {
  testsupport::KitFixture fx;
  kit::FrameScreen("T", 0x1F);
  fx.keys().shifts.capsLock = true;
  fx.keys().shifts.numLock = false;  // NUM is lit while Num Lock is off
  fx.keys().Type("a");
  kit::GetKey(0x1F, 0, "");
  EXPECT_EQ(kit::ReadText(24, 21, 5), "SHIFT");
  EXPECT_EQ(kit::ReadText(24, 71, 6), "SCROLL");
  EXPECT_EQ(CellAt(24, 50).attr, 0x5F);  // CAPS lit
  EXPECT_EQ(CellAt(24, 58).attr, 0x5F);
  EXPECT_EQ(CellAt(24, 60).attr, 0x5F);  // NUM lit
  EXPECT_EQ(CellAt(24, 20).attr, 0x11);  // SHIFT unlit: blue on blue
  EXPECT_EQ(kit::ReadText(22, 66, 8), " 9:05:07");
}

TEST(GetKey, ShowsTheCreditWhileAltIsHeld) {
  testsupport::KitFixture fx;
  kit::FrameScreen("T", 0x1F);
  fx.keys().shifts.alt = true;
  fx.keys().Type("a");
  kit::GetKey(0x1F, 0, "");
  EXPECT_EQ(kit::ReadText(22, 31, 27), kit::kCreditText);
  EXPECT_EQ(CellAt(24, 30).attr, 0x5F);
}

TEST(ShowError, BeepsAndCentresTheAcknowledgement) {
  testsupport::KitFixture fx;
  fx.keys().Type("q");
  kit::ShowError("");
  EXPECT_EQ(fx.keys().bells, 1);
  // The 36 characters start at 38 - 18 = 20, by the same centring as GetKey's prompts.
  EXPECT_EQ(kit::ReadText(23, 20, 36), kit::kPressAnyKey);
  EXPECT_EQ(fx.keys().pending(), 0u);

  fx.keys().Type("q");
  kit::ShowError(std::string(50, 'E'));  // 86 characters: they scroll from column 0
  EXPECT_EQ(kit::ReadText(23, 0, 50), std::string(50, 'E'));
  // After the 50 characters of the message, 30 columns are left for the 36 of the acknowledgement.
  EXPECT_EQ(kit::ReadText(23, 50, 30), std::string(kit::kPressAnyKey).substr(0, 30));
}

}  // namespace
