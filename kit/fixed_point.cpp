/*
 * Splits a scaled integer into integer part and decimals and joins them as text, with ScaleFactor
 * supplying the divisor.
 */
#include "kit/fixed_point.h"

namespace kit {

int64_t ScaleFactor(int decimals) {
  int64_t p = 1;
  // Stops at 10^18, because 10^19 would overflow int64_t.
  for (int i = 0; i < decimals && i < 18; ++i) p *= 10;
  return p;
}

std::string FormatFixed(int64_t value, int width, int decimals) {
  int64_t integerPart = value;
  int64_t fraction = 0;
  if (decimals > 0) {
    const int64_t p = ScaleFactor(decimals);
    integerPart = value / p;
    // Division truncates toward zero, so the remainder keeps the sign: -1234 with 2 decimals gives
    // -12 and -34.
    fraction = value - integerPart * p;
  }
  std::string digits = std::to_string(integerPart);
  // A value between -1 and 0 has no sign in its integer part; it must still show one.
  if (decimals > 0 && integerPart == 0 && value < 0) digits = "-" + digits;
  std::string text;
  if (static_cast<int>(digits.size()) < width) text.assign(width - digits.size(), ' ');
  text += digits;
  if (decimals > 0) {
    if (fraction < 0) fraction = -fraction;
    std::string f = std::to_string(fraction);
    // Restores lost leading zeros: 1205 with 2 decimals leaves 5, which becomes "05".
    if (static_cast<int>(f.size()) < decimals) f.insert(f.begin(), decimals - f.size(), '0');
    text += "." + f;
  }
  return text;
}

}  // namespace kit
