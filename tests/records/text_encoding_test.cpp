// Texts leave the system as UTF-8 and come back as the same bytes.
#include "records/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, EveryByteComesBackAsItWent) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = records::Utf8OfCp437(all);
  const records::Cp437Text back = records::Cp437OfUtf8(utf8);
  EXPECT_EQ(back.problem, "");
  EXPECT_EQ(back.text, all);
  // The blank and 00h stay apart: 00h leaves as the symbol for null.
  EXPECT_EQ(records::Utf8OfCp437(std::string("\0 ", 2)), "\xE2\x90\x80 ");
  EXPECT_EQ(records::Utf8OfCp437("Caf\x82"), "Caf\xC3\xA9");
}

TEST(TextEncoding, RefusesWhatNoFieldCanHold) {
  struct Case {
    std::string utf8;
    const char* problem;
  };
  const Case cases[] = {
      {"\xC3", "not UTF-8"},          // cut short
      {"\xC0\xAF", "not UTF-8"},      // overlong
      {"\xED\xA0\x80", "not UTF-8"},  // a surrogate
      {"\xFF", "not UTF-8"},
      {"tab\there", "a control character (U+0009)"},
      {"line\nend", "a control character (U+000A)"},
      {"\x7F", "a control character (U+007F)"},
      {"\xE2\x82\xAC", "code page 437 does not have (U+20AC)"},  // the euro sign
      {"\xF0\x9F\x98\x80", "code page 437 does not have (U+1F600)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_NE(records::Cp437OfUtf8(c.utf8).problem.find(c.problem), std::string::npos)
        << records::Cp437OfUtf8(c.utf8).problem;
  }
}

}  // namespace
