#include "runner/chart_periods.h"

#include <algorithm>
#include <optional>

#include "kit/dates.h"
#include "kit/fixed_point.h"

namespace runner {
namespace {

constexpr int kLastYear = 99;
constexpr int kLabelWidth = 14;  // columns 1..14, left of the Y axis
constexpr const char* kDayOne = "01-01-00";

// The date after `date` by the step, or nothing past the end of year 99.
std::optional<std::string> Advance(const std::string& date, int step) {
  int month = kit::MonthOf(date);
  int year = kit::YearOf(date);
  if (step == 1 || step == 7) {
    const std::string next = kit::AddDays(date, step);
    // AddDays keeps two digits of the year: past 99 it would start again at 00.
    if (kit::YearOf(next) < year) return std::nullopt;
    return next;
  }
  if (step == 31 || step == 122) {
    month += step == 31 ? 1 : 3;
    if (month > 12) {
      month -= 12;
      ++year;
    }
  } else {
    year += step / 365;
    month = 1;
  }
  if (year > kLastYear) return std::nullopt;
  return kit::MakeDate(month, 1, year);
}

}  // namespace

int DayNumberOf(const std::string& date) { return kit::DaysBetween(kDayOne, date); }

int ChartStep(int days) {
  int step = std::max(0, days / 6) + 1;
  if (step == 1) return 1;
  if (step <= 7) return 7;
  if (step <= 31) return 31;
  if (step <= 122) return 122;
  if (step <= 365) return 365;
  return step / 365 * 365 + 365;
}

int ChartPeriods::PeriodOf(int day) const {
  if (startDays.empty() || day < startDays.front() || day > lastDay) return -1;
  const auto after = std::upper_bound(startDays.begin(), startDays.end(), day);
  return static_cast<int>(after - startDays.begin()) - 1;
}

ChartPeriods PeriodsOf(const std::string& from, const std::string& to) {
  ChartPeriods periods;
  periods.step = ChartStep(kit::DaysBetween(from, to));
  periods.lastDay = DayNumberOf(to);
  std::optional<std::string> cur = from;
  for (int k = 1; k <= kMaxPeriods && cur && DayNumberOf(*cur) <= periods.lastDay; ++k) {
    periods.starts.push_back(*cur);
    periods.startDays.push_back(DayNumberOf(*cur));
    cur = Advance(*cur, periods.step);
  }
  return periods;
}

ChartScale ScaleOf(const std::vector<int64_t>& sums) {
  ChartScale scale;
  if (sums.empty()) return scale;
  scale.highest = std::max<int64_t>(0, *std::max_element(sums.begin(), sums.end()));
  scale.lowest = std::min(sums.front(), *std::min_element(sums.begin(), sums.end()));
  scale.unit = (scale.highest - scale.lowest) / 6;
  return scale;
}

int BarHeight(int64_t sum, const ChartScale& scale) {
  if (scale.unit <= 0 || sum <= scale.lowest) return 0;
  __extension__ typedef __int128 Wide;  // (sum - lowest) x 12 needs more than 64 bits at worst
  const Wide above = static_cast<Wide>(sum) - scale.lowest;
  const Wide range = static_cast<Wide>(scale.highest) - scale.lowest;
  // Two rows a unit, as long as the highest bar stays at the highest label. The unit is rounded
  // down, so with a small one the highest bar would rise far above it (11 over 6 gives a unit of
  // 1 and 22 rows): then every bar takes its share of the twelve rows instead, so that the bars
  // stay in proportion and within the chart.
  if (range * 2 / scale.unit <= kMaxBarHeight) return static_cast<int>(above * 2 / scale.unit);
  return static_cast<int>(std::min<Wide>(above * kMaxBarHeight / range, kMaxBarHeight));
}

BarPlace BarPlaceOf(int k, int n) {
  if (n <= 6) return {10 * k + 6, 7};
  return {9 * k + 7, 5};
}

std::string YLabel(int64_t value, int decimals) {
  std::string text = kit::FormatFixed(value, 7, decimals);
  if (static_cast<int>(text.size()) > kLabelWidth) text.assign(kLabelWidth, '*');
  return text;
}

}  // namespace runner
