// Numbers with decimals carried as integers scaled by a power of ten.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// 10^decimals for decimals 0..18 (1 below 0).
int64_t ScaleFactor(int decimals);

// The integer part right-aligned in width positions (wider when it needs more), then, when
// decimals > 0, a point and exactly decimals digits.
std::string FormatFixed(int64_t value, int width, int decimals);

}  // namespace kit
