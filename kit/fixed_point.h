// Numbers with decimals carried as integers scaled by a power of ten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// 10^decimals for decimals 0..18 (1 below 0).
int64_t ScaleFactor(int decimals);

// The integer part right-aligned in width positions (wider when it needs more), then, when
// decimals > 0, a point and exactly decimals digits.
std::string FormatFixed(int64_t value, int width, int decimals);

// The same text written at out, which has room for FixedTextLength(width, decimals) bytes; its
// length. Nothing is allocated: for passes that format a number for each of many records.
size_t FormatFixedInto(char* out, int64_t value, int width, int decimals);
constexpr size_t FixedTextLength(int width, int decimals) {
  // The integer part of an int64_t has at most 19 digits and a sign.
  return static_cast<size_t>(width > 20 ? width : 20) + 1 +
         static_cast<size_t>(decimals > 0 ? decimals : 0);
}

}  // namespace kit
