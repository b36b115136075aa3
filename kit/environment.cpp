/*
 * Turns environment variables into one settings structure. ParseEnvironment fetches each variable
 * through the lookup function it is given; date and time go through parsers that yield nothing for
 * malformed or out-of-range text. Environment runs this once on the process's own variables and
 * returns the same object from then on, so a variable changed later has no effect.
 */
#include "kit/environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

std::optional<ClockReading> ParseDate(const char* text) {
  int y, m, d;
  char tail;
  // A character after the day fills tail and makes sscanf return 4, so text with anything behind
  // the date is refused.
  if (!text || std::sscanf(text, "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (y < 1900 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  ClockReading r;
  r.year = y;
  r.month = m;
  r.day = d;
  return r;
}

std::optional<ClockReading> ParseTime(const char* text) {
  int h, m, s;
  char tail;
  if (!text || std::sscanf(text, "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return std::nullopt;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  ClockReading r;
  r.hour = h;
  r.minute = m;
  r.second = s;
  return r;
}

}  // namespace

ConsoleEnvironment ParseEnvironment(const char* (*lookup)(const char*)) {
  ConsoleEnvironment s;
  auto get = [&](const char* name) -> const char* {
    const char* v = lookup(name);
    // A variable set to an empty string counts as unset, so its default stays.
    return v && *v ? v : nullptr;
  };
  if (const char* v = get("LORVEN_BACKEND")) s.scripted = std::strcmp(v, "script") == 0;
  if (const char* v = get("LORVEN_MONO")) s.monochrome = std::strcmp(v, "0") != 0;
  s.fixedDate = ParseDate(get("LORVEN_DATE"));
  s.fixedTime = ParseTime(get("LORVEN_TIME"));
  if (const char* v = get("LORVEN_DUMP")) s.dumpFile = v;
  if (const char* v = get("LORVEN_FRAME_DELAY")) s.frameDelayMs = std::atoi(v);
  if (const char* v = get("LORVEN_PRINTER")) s.printerFile = v;
  if (const char* v = get("LORVEN_SPOOLER")) s.spooler = v;
  return s;
}

const ConsoleEnvironment& Environment() {
  static const ConsoleEnvironment environment =
      ParseEnvironment([](const char* name) -> const char* { return std::getenv(name); });
  return environment;
}

}  // namespace kit
