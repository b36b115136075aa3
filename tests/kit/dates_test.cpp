// Dates "MM-DD-YY" and the fixed-point number text.
#include <gtest/gtest.h>

#include "kit/dates.h"
#include "kit/fixed_point.h"
#include "tests/support/memory_backend.h"

namespace {

TEST(Dates, PartsAndMaking) {
  EXPECT_EQ(kit::MakeDate(3, 5, 7), "03-05-07");
  EXPECT_EQ(kit::MakeDate(12, 31, 99), "12-31-99");
  EXPECT_EQ(kit::DayOf("02-45-87"), 1);
  EXPECT_EQ(kit::MonthOf("14-01-87"), 1);
  EXPECT_EQ(kit::YearOf("01-01-00"), 0);
  EXPECT_EQ(kit::MonthOf("  -01-87"), 1);  // not a number
  EXPECT_EQ(kit::DayOf("01- 7-87"), 7);
}

TEST(Dates, AddDays) {
  struct Case {
    const char* date;
    int days;
    const char* expected;
  };
  for (const Case& c : {Case{"12-31-87", 1, "01-01-88"}, Case{"03-01-88", -1, "02-29-88"},
                        Case{"03-01-87", -1, "02-28-87"}, Case{"01-31-87", 30, "03-02-87"},
                        Case{"02-30-87", 0, "03-02-87"}, Case{"01-01-87", 365, "01-01-88"},
                        Case{"01-01-88", -1, "12-31-87"}}) {
    SCOPED_TRACE(testing::Message() << c.date << " + " << c.days);
    EXPECT_EQ(kit::AddDays(c.date, c.days), c.expected);
  }
}

TEST(Dates, DaysBetween) {
  EXPECT_EQ(kit::DaysBetween("01-01-87", "01-01-88"), 365);
  EXPECT_EQ(kit::DaysBetween("01-01-88", "01-01-89"), 366);
  EXPECT_EQ(kit::DaysBetween("01-01-89", "01-01-88"), -366);
  // More than 32767 days apart does not overflow (year 00 counts 365 days in day numbers).
  EXPECT_EQ(kit::DaysBetween("01-01-00", "12-31-99"), 36523);
}

TEST(Dates, CurrentDateAndTimeFromTheClock) {
  testsupport::KitFixture fx;  // fixes 1987-03-05 09:05:07
  EXPECT_EQ(kit::CurrentDate(), "03-05-87");
  EXPECT_EQ(kit::CurrentTime(), "09:05:07");
}

TEST(FixedPoint, FormatFixed) {
  struct Case {
    int64_t value;
    int width, decimals;
    const char* expected;
  };
  for (const Case& c : {Case{1250, 6, 2, "    12.50"}, Case{7, 4, 2, "   0.07"},
                        Case{-1250, 6, 2, "   -12.50"}, Case{35, 3, 0, " 35"},
                        Case{5, 1, 2, "0.05"}, Case{123456, 2, 0, "123456"},
                        Case{-50, 4, 2, "  -0.50"}, Case{123456789, 1, 9, "0.123456789"},
                        Case{-7, 2, 6, "-0.000007"}, Case{999999999, 9, 0, "999999999"}}) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(kit::FormatFixed(c.value, c.width, c.decimals), c.expected);
  }
}

}  // namespace
