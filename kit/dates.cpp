#include "kit/dates.h"

#include <cstdint>

#include "kit/clock.h"
#include "records/text.h"

namespace kit {

namespace {

// Two characters as a number: blanks around the digits are allowed; anything else is not a
// number and reads as 0 (callers then clamp it like any other out-of-range part).
int Part(const std::string& date, size_t at) {
  if (date.size() < at + 2) return 0;
  int value = 0;
  bool digits = false;
  bool ended = false;
  bool negative = false;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = date[i];
    if (c >= '0' && c <= '9' && !ended) {
      value = value * 10 + (c - '0');
      digits = true;
    } else if (c == ' ') {
      if (digits) ended = true;
    } else if (c == '-' && !digits && !negative) {
      negative = true;
    } else {
      return 0;
    }
  }
  return negative ? -value : value;
}

// Rounds toward minus infinity, so the leap days before year y count right for y = 0 as well.
int FloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

int DayNumber(const std::string& date) {
  const int y = YearOf(date), m = MonthOf(date), d = DayOf(date);
  int n = 365 * (y - 1) + FloorDiv(y - 1, 4) + d;
  for (int k = 1; k < m; ++k) n += MonthLength(k, y);
  return n;
}

}  // namespace

int MonthLength(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;
  }
}

std::string TwoDigits(int value) {
  // A value that needs more keeps its last two.
  std::string s = std::to_string(value);
  if (s.size() > 2) s = s.substr(s.size() - 2);
  if (s.size() < 2) s.insert(s.begin(), 2 - s.size(), '0');
  return s;
}

bool IsRealDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!records::IsDigit(text[i])) return false;
  }
  const auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int month = two(0), day = two(3), year = two(6);
  return month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(month, year);
}

int DateOrder(std::string_view text) {
  if (!IsRealDate(text)) return -1;
  const auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  return two(6) * 10000 + two(0) * 100 + two(3);
}

std::string CurrentDate() {
  const ClockReading now = ReadClock();
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year % 100);
}

std::string CurrentTime() {
  const ClockReading now = ReadClock();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

int MonthOf(const std::string& date) {
  const int m = Part(date, 0);
  return m < 1 || m > 12 ? 1 : m;
}

int DayOf(const std::string& date) {
  const int d = Part(date, 3);
  return d < 1 || d > 31 ? 1 : d;
}

int YearOf(const std::string& date) {
  const int y = Part(date, 6);
  return y < 0 ? 0 : y;
}

std::string MakeDate(int month, int day, int year) {
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

std::string AddDays(const std::string& date, int days) {
  int y = YearOf(date), m = MonthOf(date);
  int r = DayOf(date) + days;
  int day;
  if (r > 0) {
    m = m - 1;
    int last = 0;
    while (r > 0) {
      m = m + 1;
      if (m > 12) {
        m = 1;
        y = y + 1;
      }
      last = MonthLength(m, y);
      r = r - last;
    }
    day = last + r;
  } else {
    while (r <= 0) {
      m = m - 1;
      if (m < 1) {
        m = 12;
        y = y - 1;
      }
      r = r + MonthLength(m, y);
    }
    day = r;
  }
  return MakeDate(m, day, y);
}

int DaysBetween(const std::string& date1, const std::string& date2) {
  return DayNumber(date2) - DayNumber(date1);
}

}  // namespace kit
