// One key as the system knows it: a character code, or (extended) a PC scan code. GetKey returns
// it and every editor returns the one that ended it, so a screen branches on the value it was
// given, never on what some other call left behind.
#pragma once

#include <cstdint>

namespace kit {

struct KeyEvent {
  uint8_t code = 0;
  bool extended = false;  // code is a scan code

  static constexpr KeyEvent Char(uint8_t ch) { return {ch, false}; }
  static constexpr KeyEvent Scan(uint8_t scan) { return {scan, true}; }

  constexpr bool IsChar(uint8_t ch) const { return !extended && code == ch; }
  constexpr bool IsScan(uint8_t scan) const { return extended && code == scan; }
  // The letter in either case ("A" or "a"); upper is the capital.
  constexpr bool IsLetter(char upper) const {
    return !extended &&
           (code == static_cast<uint8_t>(upper) || code == static_cast<uint8_t>(upper - 'A' + 'a'));
  }
  // The codes are those of key_codes.h, which this header leaves out: the back ends' headers
  // include this one and use those names for their own purposes.
  constexpr bool IsEscape() const { return IsChar(27); }
  constexpr bool IsEnter() const { return IsChar(13); }

  bool operator==(const KeyEvent&) const = default;
};

}  // namespace kit
