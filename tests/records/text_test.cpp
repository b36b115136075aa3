// Trimming, blanks, digits and right alignment of the system's texts.
#include <gtest/gtest.h>

#include "records/text.h"

namespace {

TEST(Text, TrimmingAndAligningTouchOnlyBlanksAtTheEnds) {
  struct Case {
    const char* text;
    const char* trailingTrimmed;
    const char* trimmed;
    bool blank;
    const char* rightAligned;  // in 6 columns
  } cases[] = {
      {"", "", "", true, "      "},
      {"   ", "", "", true, "      "},
      {"AB  ", "AB", "AB", false, "  AB  "},
      {"  AB", "  AB", "AB", false, "    AB"},
      {" A  B ", " A  B", "A  B", false, " A  B "},
      // only the blank is a blank: a tab or code page 437's 255 is a character like any other
      {"\tA\t", "\tA\t", "\tA\t", false, "   \tA\t"},
      {"\xFF ", "\xFF", "\xFF", false, "    \xFF "},
      {"123456", "123456", "123456", false, "123456"},
      {"TOO WIDE ", "TOO WIDE", "TOO WIDE", false, "TOO WIDE "},  // never cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(records::TrimTrailingBlanks(c.text), c.trailingTrimmed);
    EXPECT_EQ(records::TrimBlanks(c.text), c.trimmed);
    EXPECT_EQ(records::IsBlank(c.text), c.blank);
    EXPECT_EQ(records::RightAligned(c.text, 6), c.rightAligned);
  }
  EXPECT_EQ(records::RightAligned("7", 0), "7");
  EXPECT_EQ(records::RightAligned("7", -3), "7");
}

TEST(Text, DigitsAreZeroToNineOnly) {
  for (const char c : {'0', '5', '9'}) EXPECT_TRUE(records::IsDigit(c)) << c;
  for (const char c : {'/', ':', ' ', '-', 'O', '\xFD'}) EXPECT_FALSE(records::IsDigit(c)) << c;
}

}  // namespace
