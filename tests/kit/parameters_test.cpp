// PAR1 and the console settings, both read once at start.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/program_parameter.h"
#include "kit/settings.h"

namespace {

TEST(Parameter, AcceptsWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    // Empty means the text was refused, which must stay distinct from the valid value 0.
    std::optional<int16_t> value;
  };
  // The range ends are checked from both sides: 32767 is taken, 32768 refused. The 20-digit number
  // is too big even for 64 bits and must be refused, not wrapped into range.
  for (const Case& c : {Case{"0", 0}, Case{"  3 ", 3}, Case{"-32767", -32767},
                        Case{"32767", 32767}, Case{"+5", 5}, Case{"4\r\n", 4},
                        Case{"32768", std::nullopt}, Case{"", std::nullopt},
                        Case{"abc", std::nullopt}, Case{"1 2", std::nullopt},
                        Case{"-", std::nullopt}, Case{"99999999999999999999", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kit::ParseParameter(c.text), c.value);
  }
}

// Lookup receives nothing but a name, so the variables it reads live in a global that the test
// replaces as a whole.
std::map<std::string, std::string> gEnv;
const char* Lookup(const char* name) {
  auto it = gEnv.find(name);
  // The pointer reaches into the map's own string and is good only until gEnv changes. An unset
  // variable gives null, as getenv does.
  return it == gEnv.end() ? nullptr : it->second.c_str();
}

TEST(ConsoleSettings, ReadFromTheEnvironment) {
  gEnv = {{"LORVEN_BACKEND", "script"}, {"LORVEN_MONO", "1"}, {"LORVEN_DATE", "1988-02-29"},
          {"LORVEN_TIME", "23:59:58"},  {"LORVEN_DUMP", "d.txt"}};
  kit::ConsoleSettings s = kit::ParseSettings(Lookup);
  EXPECT_TRUE(s.scripted);
  EXPECT_TRUE(s.monochrome);
  // Stops the test here if either is empty, since the lines below dereference both. 1988 is a leap
  // year, so February 29 is a real date.
  ASSERT_TRUE(s.fixedDate && s.fixedTime);
  EXPECT_EQ(s.fixedDate->month, 2);
  EXPECT_EQ(s.fixedDate->day, 29);
  EXPECT_EQ(s.fixedTime->second, 58);
  EXPECT_EQ(s.dumpFile, "d.txt");
  // No printer variable is set, so this is the default.
  EXPECT_EQ(s.printerFile, "PRN");

  // Dates and times that are not real ones are ignored: the clock runs.
  gEnv = {{"LORVEN_DATE", "1988-13-01"}, {"LORVEN_TIME", "25:00:00"}, {"LORVEN_MONO", "0"}};
  s = kit::ParseSettings(Lookup);
  EXPECT_FALSE(s.scripted);
  // The variable is set, but "0" means off.
  EXPECT_FALSE(s.monochrome);
  EXPECT_FALSE(s.fixedDate);
  EXPECT_FALSE(s.fixedTime);
}

}  // namespace
