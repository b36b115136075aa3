// The texts that the three field kinds are stored as in a data record, each exactly as wide as
// the field:
//   "A"  the characters as typed, left-aligned, padded with blanks
//   "N"  the fixed-point value as FormatFixed writes it: integer part right-aligned in size
//        columns, then, with decimals, a point and exactly that many digits
//   "D"  "MM-DD-YY"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

// The typed characters cut or padded with blanks to width.
std::string AlphaFieldText(std::string_view typed, int width);

// FormatFixed(value, size, decimals): value is the number x 10^decimals.
std::string NumberFieldText(int64_t value, int size, int decimals);

// False when the value needs more integer digits (or a sign) than the field has room for, so its
// text would be wider than the field and could not be stored whole.
bool NumberFitsField(int64_t value, int size, int decimals);

// The date cut or padded with blanks to its 8 characters.
std::string DateFieldText(std::string_view typed);

}  // namespace runner
