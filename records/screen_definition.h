// A QLORVEN record: one data-entry screen, 670 bytes. Arrays run over the fields 1..100 of the
// screen's data file; field i at index i - 1.
//
//   offset  size  field
//        0    21  screen name, LSTRING(20)
//       21     1  reserved
//       22    21  data file name, LSTRING(20)
//       43     1  reserved
//       44     1  entered-by field number, 0 = none
//       45     1  reserved
//       46   100  column of field i (at 45 + i)
//      146   100  row of field i (at 145 + i)
//      246   100  formula operand 1 of field i, 0 = no formula
//      346   100  formula operator of field i: 0 none, 1 +, 2 -, 3 *, 4 /
//      446   100  formula operand 2 of field i
//      546   100  calculation order of field i, 0..9
//      646     2  usage count, 16-bit
//      648     1  help field number, 0 = none
//      649     1  screen type: 1 LINE, 0 FORM
//      650    20  reserved (byte 650 is 0 in a new screen)
#pragma once

#include <array>
#include <cstdint>

#include "records/bytes.h"
#include "records/lstring.h"

namespace records {

constexpr int kScreenLength = 670;
constexpr int kScreenNameOffset = 0;
constexpr int kScreenDataFileNameOffset = 22;
constexpr int kScreenUsageCountOffset = 646;
constexpr uint8_t kScreenLine = 1;
constexpr uint8_t kScreenForm = 0;

struct ScreenDefinition {
  LString<20> name;
  uint8_t reserved21 = 0;
  LString<20> dataFileName;
  uint8_t reserved43 = 0;
  uint8_t enteredBy = 0;
  uint8_t reserved45 = 0;
  std::array<uint8_t, 100> columns{};
  std::array<uint8_t, 100> rows{};
  std::array<uint8_t, 100> operand1{};
  std::array<uint8_t, 100> operation{};
  std::array<uint8_t, 100> operand2{};
  std::array<uint8_t, 100> calculationOrder{};
  int16_t usageCount = 0;
  uint8_t helpField = 0;
  uint8_t screenType = kScreenLine;
  std::array<uint8_t, 20> reserved650{};

  bool operator==(const ScreenDefinition&) const = default;
};

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
ScreenDefinition DecodeScreen(ByteView bytes);

// Exactly kScreenLength bytes.
Bytes EncodeScreen(const ScreenDefinition& def);

// A new screen: names empty, entered-by 0, help field 0, byte 650 = 0, all six arrays 0, usage
// count 0, type LINE.
ScreenDefinition NewScreen();

}  // namespace records
