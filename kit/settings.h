// Settings of the console, taken from the environment once at start. None of them is stored in
// the system's files.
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
#pragma once

#include <optional>
#include <string>

#include "kit/clock.h"

namespace kit {

struct ConsoleSettings {
  bool scripted = false;
  bool monochrome = false;
  std::optional<ClockReading> fixedDate;  // year, month, day
  std::optional<ClockReading> fixedTime;  // hour, minute, second
  std::string dumpFile;
  int frameDelayMs = -1;  // -1: the back end's default
  std::string printerFile = "PRN";
  std::string spooler;
};

// The settings of this process (read from the environment on first use).
const ConsoleSettings& Settings();

// Parses the settings from a lookup function; exposed for tests.
ConsoleSettings ParseSettings(const char* (*lookup)(const char*));

}  // namespace kit
