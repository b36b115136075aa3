// The three kinds of field a data file may have, as the kind byte of a field holds them, and the
// sizes each kind allows.
#pragma once

#include <cstdint>

namespace records {

constexpr uint8_t kAlphaKind = 'A';   // alphanumeric: characters as typed
constexpr uint8_t kNumberKind = 'N';  // numeric: fixed point, right-aligned
constexpr uint8_t kDateKind = 'D';    // date: MM-DD-YY

constexpr int kMaxAlphaSize = 30;    // characters of an alphanumeric field
constexpr int kMaxNumberDigits = 9;  // a numeric field's digits in all: its value fits 32 bits
constexpr int kDateSize = 8;         // "MM-DD-YY", with no decimals

}  // namespace records
