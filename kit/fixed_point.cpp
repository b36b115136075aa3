#include "kit/fixed_point.h"

#include <charconv>
#include <cstring>

namespace kit {

int64_t ScaleFactor(int decimals) {
  int64_t p = 1;
  // Stops at 10^18, because 10^19 would overflow int64_t.
  for (int i = 0; i < decimals && i < 18; ++i) p *= 10;
  return p;
}

size_t FormatFixedInto(char* out, int64_t value, int width, int decimals) {
  int64_t integerPart = value;
  int64_t fraction = 0;
  if (decimals > 0) {
    const int64_t p = ScaleFactor(decimals);
    integerPart = value / p;
    fraction = value - integerPart * p;
  }
  char digits[24];
  char* begin = digits + 1;
  char* const end = std::to_chars(begin, digits + sizeof digits, integerPart).ptr;
  // A value between -1 and 0 has no sign in its integer part; it must still show one.
  if (decimals > 0 && integerPart == 0 && value < 0) *--begin = '-';
  const auto length = static_cast<int>(end - begin);
  const int pad = width > length ? width - length : 0;
  std::memset(out, ' ', static_cast<size_t>(pad));
  std::memcpy(out + pad, begin, static_cast<size_t>(length));
  size_t at = static_cast<size_t>(pad + length);
  if (decimals > 0) {
    out[at++] = '.';
    if (fraction < 0) fraction = -fraction;
    char f[24];
    const auto n = static_cast<int>(std::to_chars(f, f + sizeof f, fraction).ptr - f);
    const int zeros = decimals > n ? decimals - n : 0;
    std::memset(out + at, '0', static_cast<size_t>(zeros));
    std::memcpy(out + at + static_cast<size_t>(zeros), f, static_cast<size_t>(n));
    at += static_cast<size_t>(zeros + n);
  }
  return at;
}

std::string FormatFixed(int64_t value, int width, int decimals) {
  std::string text(FixedTextLength(width, decimals), ' ');
  text.resize(FormatFixedInto(text.data(), value, width, decimals));
  return text;
}

}  // namespace kit
