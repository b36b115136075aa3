// The console's environment: variables read once at start, which choose the back end, fix the
// clock for tests and name where printed output goes. None of them is stored in the system's
// files (SLORVEN's settings record is another thing: records/settings.h).
//
//   LORVEN_BACKEND      "terminal" (default) or "script"
//   LORVEN_MONO         "1": monochrome display
//   LORVEN_DATE         fixed date, YYYY-MM-DD
//   LORVEN_TIME         fixed time of day, HH:MM:SS (hundredths 0)
//   LORVEN_DUMP         file that screen dumps are appended to (scripted back end)
//   LORVEN_FRAME_DELAY  milliseconds between the frames of the opening animation
//                       (default 12 on a terminal, 0 in a script)
//   LORVEN_PRINTER      file that printed output is appended to (default PRN)
//   LORVEN_SPOOLER      command that receives printed output instead, started without a shell
//   LORVEN_MARKERS      set by the driver for its programs: the place of its session's
//                       markers (chain.h)
#pragma once

#include <optional>
#include <string>

#include "kit/clock_reading.h"

namespace kit {

struct ConsoleEnvironment {
  bool scripted = false;
  bool monochrome = false;
  std::optional<ClockReading> fixedDate;  // year, month, day
  std::optional<ClockReading> fixedTime;  // hour, minute, second
  std::string dumpFile;
  int frameDelayMs = -1;  // -1: the back end's default
  std::string printerFile = "PRN";
  std::string spooler;
};

// The environment of this process (read on first use).
const ConsoleEnvironment& Environment();

// Parses the variables through a lookup function; exposed for tests.
ConsoleEnvironment ParseEnvironment(const char* (*lookup)(const char*));

}  // namespace kit
