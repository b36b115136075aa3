#include "records/text_encoding.h"

#include <cstdint>
#include <cstdio>

#include "records/cp437.h"

namespace records {
namespace {

constexpr char32_t kNullSymbol = 0x2400;

// The next character of a UTF-8 text, strictly (no overlong forms, no surrogates); nothing at a
// byte that does not begin a well-formed character. `at` moves past what was read.
std::optional<char32_t> NextCharacter(std::string_view s, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(at + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<size_t>(extra) + 1;
  return c;
}

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

char32_t UnicodeOfCp437(uint8_t b) { return b == 0 ? kNullSymbol : Cp437ToUnicode(b); }

std::string Utf8OfCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(ch);
    } else {
      AppendUtf8(out, UnicodeOfCp437(b));
    }
  }
  return out;
}

Cp437Text Cp437OfUtf8(std::string_view utf8) {
  Cp437Text r;
  r.text.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const auto c = NextCharacter(utf8, at);
    if (!c) {
      r.problem = "not UTF-8 text";
      return r;
    }
    if (*c == kNullSymbol) {
      r.text.push_back('\0');
      continue;
    }
    if (*c < 0x20 || *c == 0x7F) {
      r.problem = "a control character (" + Hex(*c) + ")";
      return r;
    }
    const auto b = UnicodeToCp437(*c);
    if (!b) {
      r.problem = "a character that code page 437 does not have (" + Hex(*c) + ")";
      return r;
    }
    r.text.push_back(static_cast<char>(*b));
  }
  return r;
}

}  // namespace records
