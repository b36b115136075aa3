// The field editors: they edit a field in place on the screen, starting from what its cells
// show, and return what the field holds together with the key that ended the edit.
#pragma once

#include <cstdint>
#include <string>

#include "kit/key_event.h"

namespace kit {

// What an edit produced and the key that ended it. A field filled to its end ends the edit as
// the editor's table says: EditText as if Right had been pressed (Right, extended), EditNumber
// with the last character typed marked extended, EditDashed with the last character typed.
template <typename T>
struct Edited {
  T value;
  KeyEvent key;
};

using TextEdit = Edited<std::string>;
using NumberEdit = Edited<int32_t>;
using DashedEdit = Edited<std::string>;

// Edits the width cells from (row, col); the text is all of them, trailing blanks included.
TextEdit EditText(int width, int row, int col);

// Edits a number of `digits` integer digits and `decimals` decimals; the value is scaled by
// 10^decimals. Up to 9 digits in all, so the value always fits 32 bits. A digit that would give
// the number more integer digits than `digits` is refused with a beep.
NumberEdit EditNumber(int digits, int decimals, int row, int col);

// Edits len cells with a dash fixed at positions dash1 and dash2 (from 1); with len 8 the
// field is a date "MM-DD-YY" and is checked.
DashedEdit EditDashed(int len, int dash1, int dash2, int row, int col);

}  // namespace kit
