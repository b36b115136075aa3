// The date and time of day as the operating system gives them, unless the settings fix them
// (LORVEN_DATE, LORVEN_TIME) so that tests and demonstrations see the same clock every run.
#pragma once

#include "kit/clock_reading.h"

namespace kit {

ClockReading ReadClock();

// Milliseconds since an arbitrary start, never going back; used to time waits.
long long MonotonicMillis();

}  // namespace kit
