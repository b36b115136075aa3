// The key script syntax of the scripted back end and its screen dumps.
#include <gtest/gtest.h>

#include "kit/keyboard.h"
#include "kit/scripted_backend.h"

namespace {

// The raw newline between <Enter> and <F9> gives no item. <Bogus> is no known name, so it falls
// back to its seven literal characters, and é arrives as the single code page 437 byte 0x82.
TEST(Script, ParsesKeysNamesAndMarks) {
  const auto items = kit::ParseScript("aB<Enter>\n<F9><lt><x07><Dump:menu><Bogus>é<Sp>");
  struct Expected {
    kit::ScriptItem::Kind kind;
    uint8_t code;
    bool extended;
  };
  const std::vector<Expected> expected = {
      {kit::ScriptItem::kKey, 'a', false},  {kit::ScriptItem::kKey, 'B', false},
      {kit::ScriptItem::kKey, 13, false},   {kit::ScriptItem::kKey, 0x43, true},
      {kit::ScriptItem::kKey, '<', false},  {kit::ScriptItem::kKey, 7, false},
      {kit::ScriptItem::kDump, 0, false},   {kit::ScriptItem::kKey, '<', false},
      {kit::ScriptItem::kKey, 'B', false},  {kit::ScriptItem::kKey, 'o', false},
      {kit::ScriptItem::kKey, 'g', false},  {kit::ScriptItem::kKey, 'u', false},
      {kit::ScriptItem::kKey, 's', false},  {kit::ScriptItem::kKey, '>', false},
      {kit::ScriptItem::kKey, 0x82, false}, {kit::ScriptItem::kKey, ' ', false},
  };
  // The loop below indexes expected by the position in items, so a differing count has to stop the
  // test here.
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, expected[i].kind);
    // A dump mark carries no key; the zero code in its expected row is a filler and is not
    // compared.
    if (items[i].kind == kit::ScriptItem::kKey) {
      EXPECT_EQ(items[i].key.code, expected[i].code);
      EXPECT_EQ(items[i].key.extended, expected[i].extended);
    }
  }
  EXPECT_EQ(items[6].label, "menu");
}

TEST(Script, DumpShowsGlyphsAndAttributes) {
  kit::ScreenBuffer cells;
  cells.fill(kit::Cell{' ', 0x1F});
  cells[0] = kit::Cell{0xC9, 0x70};
  cells[1] = kit::Cell{0x1B, 0x1F};  // a control byte shows as its glyph
  const std::string dump = kit::FormatDump(cells, "LVMENU", "menu");
  // rfind with position 0 can match at the start alone, so this pins the header and the first two
  // glyphs.
  EXPECT_EQ(dump.rfind("=== LVMENU menu\n\u2554\u2190", 0), 0u);
  // Attributes are dumped as two hex digits per cell: 70 for the first, then 1F and 1F.
  EXPECT_NE(dump.find("--- attributes\n701F1F"), std::string::npos);
  EXPECT_EQ(dump.find('\x1b'), std::string::npos);
}

}  // namespace
