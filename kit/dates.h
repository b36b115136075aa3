// Dates as the eight-character text "MM-DD-YY" and times as "HH:MM:SS". Years are two digits
// with no century; a year divisible by 4 (00 included) is a leap year.
//
// AddDays and DaysBetween count days alike: years 00..99 follow one another, 00 before 01, each
// of 365 days, or 366 when it is a leap year (00 too). So for every date d of years 00..99 and
// every n that keeps AddDays(d, n) within them, DaysBetween(d, AddDays(d, n)) == n. A day number
// is 365 (y - 1) + floor((y - 1) / 4) + the days of the months before + the day; the division
// rounds down, so that year 00 gets its 29th of February in the count as well.
#pragma once

#include <string>
#include <string_view>

namespace kit {

std::string CurrentDate();
std::string CurrentTime();

int MonthOf(const std::string& date);  // 1 when outside 1..12 or not a number
int DayOf(const std::string& date);    // 1 when outside 1..31 or not a number
int YearOf(const std::string& date);   // 0 when negative or not a number

std::string MakeDate(int month, int day, int year);
std::string AddDays(const std::string& date, int days);
int DaysBetween(const std::string& date1, const std::string& date2);

int MonthLength(int month, int year);

// True only for a text of exactly "MM-DD-YY" digits that names a day of the calendar.
bool IsRealDate(std::string_view text);

// A real date as one number that orders dates as the system counts them: year (00..99 in
// turn), month, day. -1 for a text that is not a real date.
int DateOrder(std::string_view text);

// A part of a date or a time in two digits: a leading zero where it needs one, the last two of
// a value that needs more.
std::string TwoDigits(int value);

}  // namespace kit
