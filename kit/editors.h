// The field editors: they edit a field in place on the screen, starting from what its cells
// show, and report the key that ended them in TextKey, NumberKey or DashedKey.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Edits the width cells from (row, col); returns all of them, trailing blanks included.
std::string EditText(int width, int row, int col);

// Edits a number of digits integer digits and decimals decimals; returns its value scaled by
// 10^decimals. Up to 9 digits in all, so the value always fits 32 bits.
int32_t EditNumber(int digits, int decimals, int row, int col);

// Edits len cells with a dash fixed at positions dash1 and dash2 (from 1); with len 8 the
// field is a date "MM-DD-YY" and is checked.
std::string EditDashed(int len, int dash1, int dash2, int row, int col);

}  // namespace kit
