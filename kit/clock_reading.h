// A reading of the date and time of day, as the clock gives it or the settings fix it.
#pragma once

namespace kit {

struct ClockReading {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

}  // namespace kit
