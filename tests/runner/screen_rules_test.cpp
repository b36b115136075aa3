// The rules of the screen items apart from the screens: editing order, titles, the columns of a
// line screen, the form's labels and the help panel's pattern.
#include "runner/screen_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace records;
using namespace runner;

namespace {

// One field's place on a test screen. The field number counts from 1, and an order left out stays
// 0, which marks a field that is not computed.
struct At {
  int field, row, col, order = 0;
};

// Starts from a new screen and sets just the fields listed, so the others keep what NewScreen
// gives them. The field must be at least 1, because its index is the number less one. A field
// listed twice keeps its last place.
ScreenDefinition Placed(const std::vector<At>& at, int enteredBy = 0) {
  ScreenDefinition s = NewScreen();
  s.enteredBy = static_cast<uint8_t>(enteredBy);
  for (const At& a : at) {
    const size_t i = static_cast<size_t>(a.field - 1);
    s.rows[i] = static_cast<uint8_t>(a.row);
    s.columns[i] = static_cast<uint8_t>(a.col);
    s.calculationOrder[i] = static_cast<uint8_t>(a.order);
  }
  return s;
}

// CODE A 6, NAME A 12, QTY N 4, PRICE N 5.2 (8 wide).
DataFileDefinition Stock() {
  // The names are written out to their full 15 characters. QUANTITY ON HAN fills them exactly,
  // which gives the label test a name with no blanks to move.
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("CODE           "), 'A', 6, 0};
  def.field(2) = {LString<15>::of("NAME           "), 'A', 12, 0};
  def.field(3) = {LString<15>::of("QUANTITY ON HAN"), 'N', 4, 0};
  def.field(4) = {LString<15>::of("PRICE          "), 'N', 5, 2};
  return def;
}

}  // namespace

TEST(ScreenRules, TheEditingOrderGoesByRowThenColumn) {
  struct Case {
    const char* name;
    ScreenDefinition screen;
    bool form;
    std::vector<int> order;
  } cases[] = {
      {"by row, then column", Placed({{1, 5, 10}, {2, 3, 40}, {3, 3, 2}}), false, {3, 2, 1}},
      {"a form leaves its key field out", Placed({{1, 2, 10}, {2, 4, 10}}, 1), true, {2}},
      {"a line screen keeps it", Placed({{1, 2, 10}, {2, 4, 10}}, 1), false, {1, 2}},
      {"fields off the screen are left out", Placed({{1, 0, 0}, {2, 4, 10}}), false, {2}},
      {"a field in column 0 of a row is in it", Placed({{1, 4, 0}, {2, 4, 10}}), false, {1, 2}},
      {"computed fields are never typed",
       Placed({{1, 2, 1}, {2, 2, 20, 1}, {3, 2, 30}}),
       false,
       {1, 3}},
      {"a shared place is its lowest field's, twice",
       Placed({{4, 3, 3}, {2, 3, 3}}),
       false,
       {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditingOrder(c.screen, c.form), c.order);
  }
}

TEST(ScreenRules, TheCalculationRangeSpansTheOrders) {
  EXPECT_EQ(CalculationRangeOf(Placed({})).lowest, 0);
  EXPECT_EQ(CalculationRangeOf(Placed({})).highest, 0);
  EXPECT_EQ(CalculationRangeOf(Placed({{1, 1, 1, 3}, {2, 1, 2, 7}})).highest, 7);
  // Fields that are not placed keep order 0, which would hold the lowest at 0. A lowest of 4 can
  // be seen only when every field has an order.
  ScreenDefinition all = Placed({});
  all.calculationOrder.fill(4);
  EXPECT_EQ(CalculationRangeOf(all).lowest, 4);
}

TEST(ScreenRules, TitlesNameTheCompanyTheScreenAndTheTransaction) {
  struct Case {
    int type;
    const char* title;
  } cases[] = {
      {0, "TOVA - ENTRY - INQUIRY"},     {1, "TOVA - ENTRY - UPDATE"},
      {2, "TOVA - ENTRY - UPDATE/ADD"},  {3, "TOVA - ENTRY - ADD TO EOF"},
      {4, "TOVA - ENTRY - FILE REVIEW"}, {7, "TOVA - ENTRY - INQUIRY"},
      {-1, "TOVA - ENTRY - INQUIRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ScreenTitle("  TOVA   ", "ENTRY               ", c.type), c.title);
  }
}

TEST(ScreenRules, ALineScreensHeadingAndSpaces) {
  const DataFileDefinition def = Stock();
  const ScreenDefinition s = Placed({{1, 1, 1}, {2, 1, 8}, {3, 1, 21}, {4, 1, 24}});
  const LineHeading h = LineHeadingOf(s, def, EditingOrder(s, false));
  // Each part runs to the column before the next field, where the separator stands.
  EXPECT_EQ(h.text, "CODE  \xB3NAME        \xB3QU\xB3PRICE" + std::string(51, ' '));
  EXPECT_EQ(h.separators, (std::vector<int>{7, 20, 23}));

  struct Case {
    int field;
    const char* text;
    const char* shown;
  } cases[] = {
      {1, "BOLT  ", "BOLT  "},  // room for all of it
      {2, "HEXAGON BOLT", "HEXAGON BOLT"},
      {3, "1234", "34"},            // a number keeps its rightmost characters
      {4, "   12.50", "   12.50"},  // the last field runs to its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(LineFieldShown(s, def, c.field, c.text), c.shown);
  }
  const ScreenDefinition narrow = Placed({{2, 1, 1}, {1, 1, 5}});
  EXPECT_EQ(LineFieldShown(narrow, def, 2, "HEXAGON BOLT"), "HEX");  // text keeps its leftmost
  const ScreenDefinition edge = Placed({{4, 1, 75}});
  EXPECT_EQ(LineFieldShown(edge, def, 4, "   12.50"), "12.50");  // cut at column 79
}

TEST(ScreenRules, FormLabelsAndValueAreas) {
  EXPECT_EQ(FormLabel("NAME           "), "           NAME");
  EXPECT_EQ(FormLabel("QUANTITY ON HAN"), "QUANTITY ON HAN");
  EXPECT_EQ(FormLabel(""), std::string(15, ' '));
  EXPECT_EQ(EmptyValueArea(Stock().field(4)), "     .  ");
  EXPECT_EQ(EmptyValueArea(Stock().field(1)), "      ");
}

TEST(ScreenRules, TheHelpPatternIsTheFirstWordAndBlanksInItMatchAnything) {
  EXPECT_EQ(PatternOf("  BOLT NUT "), "BOLT");
  EXPECT_EQ(PatternOf("BOLT"), "BOLT");
  EXPECT_EQ(PatternOf("    "), "");
  struct Case {
    const char* text;
    const char* pattern;
    int matches;
  } cases[] = {
      {"HEXAGON BOLT", "BOLT", 1}, {"BOLT BOLT   ", "BOLT", 2}, {"bolt", "BOLT", 0},
      {"AAAA", "AA", 3},           {"BOLT", "BOLTS", 0},        {"B LT", "B LT", 1},
      {"anything", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(PatternMatches(c.text, c.pattern), c.matches);
  }
}
