#include "runner/chart_periods.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/dates.h"

using namespace runner;

TEST(ChartPeriods, TheStepFollowsTheLengthOfTheRange) {
  struct Case {
    int days, step;
  } cases[] = {
      {0, 1},      {5, 1},      {6, 7},       {30, 7},       {41, 7},    {42, 31},
      {185, 31},   {186, 122},  {350, 122},   {731, 122},    {732, 365}, {929, 365},
      {2189, 365}, {2190, 730}, {4379, 1095}, {36524, 6205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(ChartStep(c.days), c.step);
  }
}

TEST(ChartPeriods, PeriodsStartAtTheFromDateThenOnTheirStep) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> starts;
  } cases[] = {
      {"03-05-87", "03-05-87", {"03-05-87"}},
      {"03-05-87", "03-09-87", {"03-05-87", "03-06-87", "03-07-87", "03-08-87", "03-09-87"}},
      // 30 days: weeks from the from date.
      {"01-01-90", "01-31-90", {"01-01-90", "01-08-90", "01-15-90", "01-22-90", "01-29-90"}},
      // Weeks over the end of February of a leap year.
      {"02-20-88", "03-20-88", {"02-20-88", "02-27-88", "03-05-88", "03-12-88", "03-19-88"}},
      // Months: after the first, each on the first of its month, over the turn of the year.
      {"11-15-89", "03-31-90", {"11-15-89", "12-01-89", "01-01-90", "02-01-90", "03-01-90"}},
      // Seven at most; the seventh runs to the to date.
      {"01-31-90",
       "07-30-90",
       {"01-31-90", "02-01-90", "03-01-90", "04-01-90", "05-01-90", "06-01-90", "07-01-90"}},
      {"01-15-90", "12-31-90", {"01-15-90", "04-01-90", "07-01-90", "10-01-90"}},
      {"11-10-89", "09-30-90", {"11-10-89", "02-01-90", "05-01-90", "08-01-90"}},
      {"06-15-88", "12-31-90", {"06-15-88", "01-01-89", "01-01-90"}},
      // Years over the whole century, never wrapping past 99 into 00.
      {"01-01-00",
       "12-31-99",
       {"01-01-00", "01-01-17", "01-01-34", "01-01-51", "01-01-68", "01-01-85"}},
      {"12-30-99", "12-31-99", {"12-30-99", "12-31-99"}},
      {"10-15-99", "12-31-99", {"10-15-99", "11-01-99", "12-01-99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
    const ChartPeriods p = PeriodsOf(c.from, c.to);
    EXPECT_EQ(p.starts, c.starts);
    ASSERT_EQ(p.startDays.size(), p.starts.size());
    // Every day of the range lies in exactly the period that starts last on or before it.
    for (int day = DayNumberOf(c.from); day <= DayNumberOf(c.to); day += 3) {
      const int k = p.PeriodOf(day);
      ASSERT_GE(k, 0);
      EXPECT_LE(p.startDays[static_cast<size_t>(k)], day);
      if (k + 1 < static_cast<int>(p.startDays.size())) {
        EXPECT_GT(p.startDays[static_cast<size_t>(k) + 1], day);
      }
    }
    EXPECT_EQ(p.PeriodOf(DayNumberOf(c.from) - 1), -1);
    EXPECT_EQ(p.PeriodOf(DayNumberOf(c.to) + 1), -1);
    EXPECT_EQ(p.PeriodOf(DayNumberOf(c.to)), static_cast<int>(c.starts.size()) - 1);
  }
}

TEST(ChartPeriods, TheScaleAndTheBarsStayWithinTheChart) {
  // clang-format off
  struct Case {
    const char* what;
    std::vector<int64_t> sums;
    int64_t highest, lowest, unit;
    std::vector<int> heights;
  } cases[] = {
      {"a unit of 10", {60, 30, 0}, 60, 0, 10, {12, 6, 0}},
      {"equal sums: unit 0, no bodies", {50, 50, 50}, 50, 50, 0, {0, 0, 0}},
      {"no records", {0, 0}, 0, 0, 0, {0, 0}},
      // The unit is rounded down: 11 / 6 = 1 would make the highest 22 rows, and 7 as high as
      // 12; the bars share the twelve rows instead.
      {"a small unit", {11, 0}, 11, 0, 1, {12, 0}},
      {"a small unit keeps the bars in proportion", {1, 7, 5, 12, 3}, 12, 1, 1, {0, 6, 4, 12, 2}},
      // 66 over 6 is 11 with nothing left: two rows a unit, the highest at 12.
      {"a unit that fits", {66, 0, 33, 5}, 66, 0, 11, {12, 0, 6, 0}},
      {"a unit a little short", {67, 0, 34}, 67, 0, 11, {12, 0, 6}},
      {"negative sums", {-60, 0, 60}, 60, -60, 20, {0, 6, 12}},
      {"the first sum is the lowest when all are above 0", {100, 160}, 160, 100, 10, {0, 12}},
      {"far beyond 32 bits", {4000000000000, 1, 2000000000000}, 4000000000000, 1, 666666666666,
       {12, 0, 6}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartScale s = ScaleOf(c.sums);
    EXPECT_EQ(s.highest, c.highest);
    EXPECT_EQ(s.lowest, c.lowest);
    EXPECT_EQ(s.unit, c.unit);
    std::vector<int> heights;
    for (int64_t sum : c.sums) heights.push_back(BarHeight(sum, s));
    EXPECT_EQ(heights, c.heights);
  }

  std::mt19937_64 random(3);
  for (int round = 0; round < 2000; ++round) {
    std::vector<int64_t> sums;
    const int n = 1 + static_cast<int>(random() % kMaxPeriods);
    const int64_t range = int64_t{1} << (random() % 50);
    for (int k = 0; k < n; ++k) sums.push_back(static_cast<int64_t>(random() % range) - range / 3);
    const ChartScale s = ScaleOf(sums);
    for (int k = 1; k <= n; ++k) {
      const int h = BarHeight(sums[static_cast<size_t>(k) - 1], s);
      ASSERT_GE(h, 0);
      ASSERT_LE(h, kMaxBarHeight);
      const BarPlace at = BarPlaceOf(k, n);
      // Body, shadow and date label right of the Y axis and within the frame.
      ASSERT_GT(at.col, 15);
      ASSERT_LE(at.col + at.width, 78);
      ASSERT_LE(at.col + 7, 78);
      if (k > 1) {
        ASSERT_GE(at.col - (BarPlaceOf(k - 1, n).col + 8), 0);
      }
    }
  }
}

TEST(ChartPeriods, YLabelsFitLeftOfTheAxis) {
  EXPECT_EQ(YLabel(675, 2), "      6.75");
  EXPECT_EQ(YLabel(-5, 0), "     -5");
  EXPECT_EQ(YLabel(12345678901234, 0), "12345678901234");
  EXPECT_EQ(YLabel(123456789012345, 0), "**************");
}
