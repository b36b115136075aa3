// Code page 437 and Unicode: every one of the 256 characters has a glyph (the control range
// 00h-1Fh and 7Fh included), so no byte of any file can reach the terminal as a control sequence,
// and every byte of a text that leaves the system has a character to go as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// The Unicode character that shows code page 437 character b.
char32_t Cp437ToUnicode(uint8_t b);

// The code page 437 character for a Unicode character typed by the user; nothing when code
// page 437 has no such character. ASCII maps to itself; the glyphs of the control range
// (for example U+2190, the arrow shown for 1Bh) map back to their control bytes, so a caller
// taking typed text must decide whether it wants those.
std::optional<uint8_t> UnicodeToCp437(char32_t c);

// Appends c encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The UTF-8 bytes of code page 437 character b (1 to 3 of them), from a table made once.
std::string_view Cp437Utf8(uint8_t b);

// A code page 437 text as UTF-8.
std::string Cp437ToUtf8(const std::string& text);

}  // namespace records
