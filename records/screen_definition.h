// A QLORVEN record: one data-entry screen, 670 bytes. Arrays run over the fields 1..100 of the
// screen's data file, field i at index i - 1. The field list below is the layout.
#pragma once

#include <array>
#include <cstdint>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"

namespace records {

constexpr int kScreenLength = 670;
constexpr uint8_t kScreenLine = 1;
constexpr uint8_t kScreenForm = 0;

struct ScreenDefinition {
  LString<20> name;
  uint8_t reserved21 = 0;
  LString<20> dataFileName;  // the name of a FLORVEN definition
  uint8_t reserved43 = 0;
  uint8_t enteredBy = 0;  // the field asked for on the screen, 0 = none
  uint8_t reserved45 = 0;
  std::array<uint8_t, 100> columns{};
  std::array<uint8_t, 100> rows{};
  std::array<uint8_t, 100> operand1{};   // formula operand 1, 0 = no formula
  std::array<uint8_t, 100> operation{};  // formula operator: 0 none, 1 +, 2 -, 3 *, 4 /
  std::array<uint8_t, 100> operand2{};
  std::array<uint8_t, 100> calculationOrder{};  // 0..9
  int16_t usageCount = 0;
  uint8_t helpField = 0;  // 0 = none
  uint8_t screenType = kScreenLine;
  std::array<uint8_t, 20> reserved650{};  // byte 650 is 0 in a new screen

  bool operator==(const ScreenDefinition&) const = default;
};

template <>
struct RecordLayout<ScreenDefinition> {
  using R = ScreenDefinition;
  static constexpr int kLength = kScreenLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::name>(0),        Field<&R::reserved21>(21),        Field<&R::dataFileName>(22),
      Field<&R::reserved43>(43), Field<&R::enteredBy>(44),         Field<&R::reserved45>(45),
      Field<&R::columns>(46),  // field i at 45 + i
      Field<&R::rows>(146),      Field<&R::operand1>(246),         Field<&R::operation>(346),
      Field<&R::operand2>(446),  Field<&R::calculationOrder>(546), Field<&R::usageCount>(646),
      Field<&R::helpField>(648), Field<&R::screenType>(649),       Field<&R::reserved650>(650),
  };
};
static_assert(CoversEveryByteOnce<ScreenDefinition>());

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
inline ScreenDefinition DecodeScreen(ByteView bytes) {
  return DecodeRecord<ScreenDefinition>(bytes);
}

// Exactly kScreenLength bytes.
inline Bytes EncodeScreen(const ScreenDefinition& def) { return EncodeRecord(def); }

// A new screen: names empty, entered-by 0, help field 0, byte 650 = 0, all six arrays 0, usage
// count 0, type LINE.
inline ScreenDefinition NewScreen() { return ScreenDefinition{}; }

}  // namespace records
