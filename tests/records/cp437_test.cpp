#include "records/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using records::AppendUtf8;
using records::Cp437ToUnicode;
using records::Cp437ToUtf8;
using records::UnicodeToCp437;

// Whatever a file holds, nothing shown may be a control the terminal would act on.
TEST(Cp437, NoCharacterIsShownAsAControl) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char32_t u = records::Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(u, 0x20u);
    EXPECT_NE(u, 0x7Fu);
    EXPECT_FALSE(u >= 0x80 && u <= 0x9F);
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Row {
    uint8_t byte;
    char32_t unicode;
  };
  const Row rows[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'},      {0x07, U'•'}, {0x0D, U'♪'},
      {0x10, U'►'}, {0x14, U'¶'}, {0x15, U'§'}, {0x1B, U'←'},      {0x1F, U'▼'}, {0x41, U'A'},
      {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},      {0xB0, U'░'}, {0xB3, U'│'},
      {0xBA, U'║'}, {0xBB, U'╗'}, {0xBC, U'╝'}, {0xC4, U'─'},      {0xC8, U'╚'}, {0xC9, U'╔'},
      {0xCD, U'═'}, {0xDA, U'┌'}, {0xD9, U'┘'}, {0xDB, U'█'},      {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.byte));
    EXPECT_EQ(records::Cp437ToUnicode(r.byte), r.unicode);
  }
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    char32_t u = records::Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << "glyph shared by two bytes";
    EXPECT_EQ(records::UnicodeToCp437(u), std::optional<uint8_t>(static_cast<uint8_t>(b)));
  }
}

TEST(Cp437, CharactersTypedByTheUser) {
  struct Row {
    char32_t typed;
    std::optional<uint8_t> byte;
  };
  // clang-format off
  const Row rows[] = {
      {U'a', 'a'},         {U' ', ' '},          {U'é', 0x82},         {U'Ü', 0x9A},
      {U'½', 0xAB},        {U'β', 0xE1},         {U'μ', 0xE6},         {U'€', std::nullopt},
      {U'ł', std::nullopt}, {U'中', std::nullopt}, {0x1F600, std::nullopt}, {0x9B, std::nullopt},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<uint32_t>(r.typed));
    EXPECT_EQ(records::UnicodeToCp437(r.typed), r.byte);
  }
}

TEST(Cp437, Utf8Encoding) {
  struct Row {
    char32_t c;
    std::string bytes;
  };
  const Row rows[] = {
      {U'A', "A"},
      {0xE9, "\xC3\xA9"},
      {0x2550, "\xE2\x95\x90"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate cannot be encoded
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<uint32_t>(r.c));
    std::string out = "x";
    records::AppendUtf8(out, r.c);
    EXPECT_EQ(out, "x" + r.bytes);
  }
}

TEST(Cp437, TextAsUtf8) {
  EXPECT_EQ(records::Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(records::Cp437ToUtf8(std::string("A\x1B\x00z", 4)), "A← z");
  EXPECT_EQ(records::Cp437ToUtf8(""), "");
}

}  // namespace
