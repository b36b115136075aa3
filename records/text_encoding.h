// The system's texts are code page 437, one byte per character; what leaves it (CSV, the SQLite
// database, the views of a database's data files) is UTF-8. Both ways go through the table of
// cp437.h, so every byte comes back as it went: the control range leaves as the glyphs the screen
// shows for it, and 00h, which the screen shows as a blank, leaves as U+2400 (the symbol for null)
// to be told from a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// The character byte b of a text leaves as.
char32_t UnicodeOfCp437(uint8_t b);

std::string Utf8OfCp437(std::string_view text);

struct Cp437Text {
  std::string text;     // code page 437
  std::string problem;  // empty when the whole text was taken
};

// A UTF-8 text in code page 437. A problem: bytes that are not UTF-8, a character that code
// page 437 does not have, or a control character (tab, line end, ...), which no field holds.
Cp437Text Cp437OfUtf8(std::string_view utf8);

}  // namespace records
