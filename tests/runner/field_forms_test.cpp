#include "runner/field_forms.h"

#include <gtest/gtest.h>

using namespace runner;

TEST(FieldForms, EachKindIsHeldAsTextOfTheFieldsWidth) {
  EXPECT_EQ(AlphaFieldText("BOLT", 6), "BOLT  ");
  EXPECT_EQ(AlphaFieldText("BOLTS AND NUTS", 6), "BOLTS ");
  EXPECT_EQ(AlphaFieldText("X", 0), "");
  EXPECT_EQ(NumberFieldText(1250, 4, 2), "  12.50");  // size 4, 2 decimals: 7 wide
  EXPECT_EQ(NumberFieldText(5, 3, 2), "  0.05");
  EXPECT_EQ(NumberFieldText(-1250, 4, 2), " -12.50");
  EXPECT_EQ(NumberFieldText(35, 3, 0), " 35");
  EXPECT_EQ(DateFieldText("03-05-07"), "03-05-07");
  EXPECT_EQ(DateFieldText("03-05"), "03-05   ");
}

TEST(FieldForms, ANumberFitsWhenItsTextIsNoWiderThanTheField) {
  struct Case {
    int64_t value;
    int size, decimals;
    bool fits;
  } cases[] = {
      {999, 3, 0, true},   {1000, 3, 0, false},   {-99, 3, 0, true}, {-100, 3, 0, false},
      {99999, 3, 2, true}, {100000, 3, 2, false}, {-5, 2, 2, true},  {-5, 1, 2, false},
      {0, 0, 2, false},  // the integer part always takes a digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.size) + "." +
                 std::to_string(c.decimals));
    EXPECT_EQ(NumberFitsField(c.value, c.size, c.decimals), c.fits);
  }
}
