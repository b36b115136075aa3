// Small helpers for the system's texts: code page 437, a byte a character, and padded with
// blanks wherever a field or a column has room to spare.
#pragma once

#include <string>
#include <string_view>

namespace records {

// The text without the blanks at its end.
std::string_view TrimTrailingBlanks(std::string_view text);

// The text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// True for an empty text or one of blanks only.
bool IsBlank(std::string_view text);

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with blanks before it to make it width wide; a text that is already as wide or
// wider comes back whole.
std::string RightAligned(std::string_view text, int width);

}  // namespace records
