// Dates "MM-DD-YY" and the fixed-point number text.
#include <gtest/gtest.h>

#include "kit/dates.h"
#include "kit/fixed_point.h"
#include "tests/support/memory_backend.h"

namespace {

// The readers do not fail on bad parts: day 45, month 14 and a blank month each read as 1, while a
// blank before a digit is accepted, so " 7" is 7.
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
  // A day past the end of its month carries into the next one, even when nothing is added:
  // 02-30-87 is two days after 02-28-87, hence 03-02-87.
  for (const Case& c : {Case{"12-31-87", 1, "01-01-88"}, Case{"03-01-88", -1, "02-29-88"},
                        Case{"03-01-87", -1, "02-28-87"}, Case{"01-31-87", 30, "03-02-87"},
                        Case{"02-30-87", 0, "03-02-87"}, Case{"01-01-87", 365, "01-01-88"},
                        Case{"01-01-88", -1, "12-31-87"}}) {
    SCOPED_TRACE(testing::Message() << c.date << " + " << c.days);
    EXPECT_EQ(kit::AddDays(c.date, c.days), c.expected);
  }
}

TEST(Dates, DaysBetween) {
  struct Case {
    const char* from;
    const char* to;
    int days;
  };
  // Years 00 to 99 are one run with 00 the earliest, so going from 99 to 00 counts backwards: 99
  // years of 365 days plus 25 leap days is 36160.
  for (const Case& c : {Case{"01-01-87", "01-01-88", 365}, Case{"01-01-88", "01-01-89", 366},
                        Case{"01-01-89", "01-01-88", -366}, Case{"12-31-00", "01-01-01", 1},
                        Case{"02-28-00", "03-01-00", 2}, Case{"01-01-00", "01-01-01", 366},
                        Case{"01-01-99", "01-01-00", -36160},
                        // more than 32767 days apart does not overflow
                        Case{"01-01-00", "12-31-99", 36524}}) {
    SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
    EXPECT_EQ(kit::DaysBetween(c.from, c.to), c.days);
  }
  for (int year = 0; year < 99; ++year) {
    SCOPED_TRACE(year);
    EXPECT_EQ(kit::DaysBetween(kit::MakeDate(1, 1, year), kit::MakeDate(1, 1, year + 1)),
              year % 4 == 0 ? 366 : 365);
  }
}

// Walks every day of years 00..99 one at a time, and from each makes jumps of either sign: the
// two routines must count the same days, year 00 included.
TEST(Dates, AddDaysAndDaysBetweenAgreeOnEveryDate) {
  const std::string first = "01-01-00";
  std::string date = first;
  int k = 0;
  for (int year = 0; year <= 99; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= kit::MonthLength(month, year); ++day, ++k) {
        // An ASSERT stops at the first wrong day; since each date is built from the one before, an
        // error would repeat on the days after it.
        ASSERT_EQ(date, kit::MakeDate(month, day, year)) << "day " << k;
        ASSERT_EQ(kit::DaysBetween(first, date), k) << date;
        for (int n : {-1000, -366, -1, 1, 59, 365, 1461}) {
          // Jumps that leave years 00 to 99 are skipped: the two-digit year would wrap and the
          // difference would no longer be n.
          if (k + n < 0 || k + n > 36524) continue;
          ASSERT_EQ(kit::DaysBetween(date, kit::AddDays(date, n)), n) << date << " + " << n;
        }
        date = kit::AddDays(date, 1);
      }
    }
  }
  // 100 years of 365 days plus 25 leap days, year 00 among them.
  EXPECT_EQ(k, 36525);
  EXPECT_EQ(date, "01-01-00");  // after year 99 the year keeps only its last two digits
}

TEST(Dates, OnlyRealDatesAreDates) {
  struct Case {
    const char* text;
    bool date;
  } cases[] = {
      {"03-05-87", true},  {"02-29-88", true},  {"02-29-00", true},  {"12-31-99", true},
      {"02-29-87", false}, {"13-01-87", false}, {"00-10-87", false}, {"01-32-87", false},
      {"        ", false}, {"03/05/87", false}, {"3-05-87 ", false}, {"AB-CD-EF", false},
      {"03-05-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kit::IsRealDate(c.text), c.date);
  }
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
  for (const Case& c :
       {Case{1250, 6, 2, "    12.50"}, Case{7, 4, 2, "   0.07"}, Case{-1250, 6, 2, "   -12.50"},
        Case{35, 3, 0, " 35"}, Case{5, 1, 2, "0.05"}, Case{123456, 2, 0, "123456"},
        Case{-50, 4, 2, "  -0.50"}, Case{123456789, 1, 9, "0.123456789"},
        Case{-7, 2, 6, "-0.000007"}, Case{999999999, 9, 0, "999999999"},
        Case{INT64_MIN, 3, 0, "-9223372036854775808"},
        Case{INT64_MIN, 22, 2, "    -92233720368547758.08"}}) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(kit::FormatFixed(c.value, c.width, c.decimals), c.expected);
  }
}

}  // namespace
