// Dates as the eight-character text "MM-DD-YY" and times as "HH:MM:SS". Years are two digits
// with no century; a year divisible by 4 (00 included) is a leap year.
#pragma once

#include <string>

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

}  // namespace kit
