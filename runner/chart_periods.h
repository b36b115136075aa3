// The rules of a chart apart from its screen: the periods a date range is cut into, the sums of
// the periods, the scale of the Y axis and where each bar stands and how high it is.
//
// The step follows the length of the range (days between the from and the to date): up to 5
// days a day each; up to 41 a week each from the from date; then months, three-month steps and
// whole years, the later periods starting on the first of their month (of January for years).
// There are at most 7 periods; the last one ends with the to date.
//
// Dates are "MM-DD-YY" of the years 00 to 99; periods never wrap past 99 into 00. Sums are
// 64-bit, and a bar stays inside the chart, its top at the highest label at most, whatever the
// sums are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

constexpr int kMaxPeriods = 7;
// The rows of the chart: the X axis on kAxisRow, a bar's body rows kAxisRow - h .. kAxisRow - 1,
// its cap one row above; the Y labels on rows 7, 9, .., 19, the highest on kTopLabelRow.
constexpr int kAxisRow = 19;
constexpr int kTopLabelRow = 7;
constexpr int kMaxBarHeight = kAxisRow - kTopLabelRow;

// The day number of a date (its distance from a fixed day; dates compare by it).
int DayNumberOf(const std::string& date);

// The period length in days for a range of `days` (0 or more): 1, 7, 31, 122 or a multiple of
// 365.
int ChartStep(int days);

struct ChartPeriods {
  int step = 1;
  std::vector<std::string> starts;  // the first day of each period, "MM-DD-YY"
  std::vector<int> startDays;       // their day numbers
  int lastDay = 0;                  // the day number of the to date: the last period's end
  // The period of a day number (0-based), or -1 outside the range.
  int PeriodOf(int day) const;
};

// The periods of the range from `from` to `to` (both chart dates, from not after to).
ChartPeriods PeriodsOf(const std::string& from, const std::string& to);

struct ChartScale {
  int64_t highest = 0;  // max(0, the sums)
  int64_t lowest = 0;   // min(the first sum, the sums)
  int64_t unit = 0;     // (highest - lowest) div 6: the step between two labels
};
ChartScale ScaleOf(const std::vector<int64_t>& sums);

// A bar's height in rows: (sum - lowest) x 2 div unit (0 when the unit is 0). When that would
// take the highest bar above the highest label (a unit rounded down to a small number), every
// bar is (sum - lowest) x 12 div (highest - lowest) instead: in proportion, the highest at the
// highest label.
int BarHeight(int64_t sum, const ChartScale& scale);

// Where bar k (from 1) of n stands: its first column and its width; its shadow and the right end
// of its cap are the column after it, its date label starts at its first column. Six bars stand
// 10 columns apart, 7 wide; seven bars 9 apart, 5 wide, so that the seventh too stays within
// the chart.
struct BarPlace {
  int col = 0;
  int width = 0;
};
BarPlace BarPlaceOf(int k, int n);

// A Y label: FormatFixed(value, 7, decimals); a value too wide for the 14 columns left of the
// axis shows as 14 stars.
std::string YLabel(int64_t value, int decimals);

}  // namespace runner
