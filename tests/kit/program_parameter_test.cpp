// PAR1, the one integer parameter of LVMENU and LVDEF.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/program_parameter.h"

namespace {

TEST(Parameter, AcceptsWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    std::optional<int16_t> value;
  };
  for (const Case& c :
       {Case{"0", 0}, Case{"  3 ", 3}, Case{"-32767", -32767}, Case{"32767", 32767}, Case{"+5", 5},
        Case{"4\r\n", 4}, Case{"32768", std::nullopt}, Case{"", std::nullopt},
        Case{"abc", std::nullopt}, Case{"1 2", std::nullopt}, Case{"-", std::nullopt},
        Case{"99999999999999999999", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kit::ParseParameter(c.text), c.value);
  }
}

}  // namespace
