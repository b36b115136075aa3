// The console's environment variables, read once at start.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/environment.h"

namespace {

std::map<std::string, std::string> gEnv;
const char* Lookup(const char* name) {
  auto it = gEnv.find(name);
  return it == gEnv.end() ? nullptr : it->second.c_str();
}

TEST(ConsoleEnvironment, ReadFromTheVariables) {
  gEnv = {{"LORVEN_BACKEND", "script"},
          {"LORVEN_MONO", "1"},
          {"LORVEN_DATE", "1988-02-29"},
          {"LORVEN_TIME", "23:59:58"},
          {"LORVEN_DUMP", "d.txt"}};
  kit::ConsoleEnvironment s = kit::ParseEnvironment(Lookup);
  EXPECT_TRUE(s.scripted);
  EXPECT_TRUE(s.monochrome);
  ASSERT_TRUE(s.fixedDate && s.fixedTime);
  EXPECT_EQ(s.fixedDate->month, 2);
  EXPECT_EQ(s.fixedDate->day, 29);
  EXPECT_EQ(s.fixedTime->second, 58);
  EXPECT_EQ(s.dumpFile, "d.txt");
  EXPECT_EQ(s.printerFile, "PRN");

  // Dates and times that are not real ones are ignored: the clock runs.
  gEnv = {{"LORVEN_DATE", "1988-13-01"}, {"LORVEN_TIME", "25:00:00"}, {"LORVEN_MONO", "0"}};
  s = kit::ParseEnvironment(Lookup);
  EXPECT_FALSE(s.scripted);
  EXPECT_FALSE(s.monochrome);
  EXPECT_FALSE(s.fixedDate);
  EXPECT_FALSE(s.fixedTime);
}

}  // namespace
