// The three kinds of field a data file may have, as the kind byte of a field holds them.
#pragma once

#include <cstdint>

namespace records {

constexpr uint8_t kAlphaKind = 'A';   // alphanumeric: characters as typed
constexpr uint8_t kNumberKind = 'N';  // numeric: fixed point, right-aligned
constexpr uint8_t kDateKind = 'D';    // date: MM-DD-YY

}  // namespace records
