/*
 * Splits one reading of the system clock into local calendar fields, then lets a fixed date and a
 * fixed time each replace its own part; elapsed time comes from a steady clock those settings do
 * not touch.
 */
#include "kit/clock.h"

#include <chrono>
#include <ctime>

#include "kit/environment.h"

namespace kit {

ClockReading ReadClock() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec;
  // Comes from the same reading as the seconds, so the two agree: 1234567 ms leaves 567, which
  // gives 56.
  r.hundredths =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);

  const ConsoleEnvironment& s = Environment();
  if (s.fixedDate) {
    r.year = s.fixedDate->year;
    r.month = s.fixedDate->month;
    r.day = s.fixedDate->day;
  }
  if (s.fixedTime) {
    r.hour = s.fixedTime->hour;
    r.minute = s.fixedTime->minute;
    r.second = s.fixedTime->second;
    r.hundredths = 0;
  }
  return r;
}

long long MonotonicMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kit
