// LSTRING(n): a length byte (0..n) followed by n character positions. Characters beyond the
// length are not part of the text, but they are kept, so that a record read and written back is
// the same byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

template <int N>
struct LString {
  static_assert(N > 0 && N < 256);
  static constexpr int kCapacity = N;
  static constexpr int kSize = N + 1;  // bytes taken in a record

  uint8_t length = 0;              // 0..N once read or set
  std::array<uint8_t, N> chars{};  // positions 1..N; chars[0] is position 1

  // Characters 1..length (raw bytes, code page 437).
  std::string text() const {
    const int len = std::min<int>(length, N);
    return std::string(reinterpret_cast<const char*>(chars.data()), static_cast<size_t>(len));
  }

  // Writes the text (cut to N characters) and its length; positions beyond it stay as they were.
  void set(std::string_view t) {
    const size_t len = std::min<size_t>(t.size(), N);
    for (size_t i = 0; i < len; ++i) chars[i] = static_cast<uint8_t>(t[i]);
    length = static_cast<uint8_t>(len);
  }

  // A new LSTRING holding the text (positions beyond it zero).
  static LString of(std::string_view t) {
    LString s;
    s.set(t);
    return s;
  }

  // Reads kSize bytes at `at`; a length byte above N is taken as N.
  static LString read(const uint8_t* at) {
    LString s;
    s.length = std::min<uint8_t>(at[0], static_cast<uint8_t>(N));
    std::copy(at + 1, at + 1 + N, s.chars.begin());
    return s;
  }

  // Writes kSize bytes at `at`.
  void write(uint8_t* at) const {
    at[0] = length;
    std::copy(chars.begin(), chars.end(), at + 1);
  }

  // Every byte equal, the positions beyond the length included.
  bool operator==(const LString&) const = default;
};

// Names compare exactly: the same length, the same characters, upper and lower case distinct.
// Positions beyond the length play no part.
template <int N, int M>
bool SameText(const LString<N>& a, const LString<M>& b) {
  return a.text() == b.text();
}

}  // namespace records
