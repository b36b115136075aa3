// The date and time of day as the operating system gives them, unless the settings fix them
// (LORVEN_DATE, LORVEN_TIME) so that tests and demonstrations see the same clock every run.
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

ClockReading ReadClock();

// Milliseconds since an arbitrary start, never going back; used to time waits.
long long MonotonicMillis();

}  // namespace kit
