/*
 * Converts a data-entry screen between its 670-byte record and a ScreenDefinition. Both directions
 * visit the same fields at the same offsets, so a field added to one must be added to the other,
 * or it is lost on the next save. Neither keeps state between calls.
 */
#include "records/screen_definition.h"

namespace records {
namespace {

// Kept in step by hand with the header's field list, which the static_assert there does not
// compare with these values.
constexpr int kReserved21Offset = 21;
constexpr int kReserved43Offset = 43;
constexpr int kEnteredByOffset = 44;
constexpr int kReserved45Offset = 45;
constexpr int kColumnsOffset = 46;
constexpr int kRowsOffset = 146;
constexpr int kOperand1Offset = 246;
constexpr int kOperationOffset = 346;
constexpr int kOperand2Offset = 446;
constexpr int kOrderOffset = 546;
constexpr int kHelpFieldOffset = 648;
constexpr int kScreenTypeOffset = 649;
constexpr int kReserved650Offset = 650;

}  // namespace

ScreenDefinition DecodeScreen(ByteView bytes) {
  // Guarantees that the highest read, byte 669, lies inside the buffer even for empty input.
  const Bytes b = PaddedCopy(bytes, kScreenLength);
  const uint8_t* p = b.data();
  ScreenDefinition d;
  d.name = LString<20>::read(p + kScreenNameOffset);
  d.reserved21 = p[kReserved21Offset];
  d.dataFileName = LString<20>::read(p + kScreenDataFileNameOffset);
  d.reserved43 = p[kReserved43Offset];
  d.enteredBy = p[kEnteredByOffset];
  d.reserved45 = p[kReserved45Offset];
  // Unlike the report's arrays, these hold one byte per field, so the index is not doubled: field
  // 7, index 6, has its column at 52 and its operation at 352.
  for (size_t i = 0; i < 100; ++i) {
    d.columns[i] = p[kColumnsOffset + i];
    d.rows[i] = p[kRowsOffset + i];
    d.operand1[i] = p[kOperand1Offset + i];
    d.operation[i] = p[kOperationOffset + i];
    d.operand2[i] = p[kOperand2Offset + i];
    d.calculationOrder[i] = p[kOrderOffset + i];
  }
  d.usageCount = GetInt16(p + kScreenUsageCountOffset);
  d.helpField = p[kHelpFieldOffset];
  d.screenType = p[kScreenTypeOffset];
  // The 20 reserved bytes run from 650 to 669, the end of the record, and are carried through
  // unchanged.
  for (size_t i = 0; i < d.reserved650.size(); ++i) d.reserved650[i] = p[kReserved650Offset + i];
  return d;
}

Bytes EncodeScreen(const ScreenDefinition& d) {
  Bytes b(kScreenLength, 0);
  uint8_t* p = b.data();
  d.name.write(p + kScreenNameOffset);
  p[kReserved21Offset] = d.reserved21;
  d.dataFileName.write(p + kScreenDataFileNameOffset);
  p[kReserved43Offset] = d.reserved43;
  p[kEnteredByOffset] = d.enteredBy;
  p[kReserved45Offset] = d.reserved45;
  for (size_t i = 0; i < 100; ++i) {
    p[kColumnsOffset + i] = d.columns[i];
    p[kRowsOffset + i] = d.rows[i];
    p[kOperand1Offset + i] = d.operand1[i];
    p[kOperationOffset + i] = d.operation[i];
    p[kOperand2Offset + i] = d.operand2[i];
    p[kOrderOffset + i] = d.calculationOrder[i];
  }
  PutInt16(p + kScreenUsageCountOffset, d.usageCount);
  p[kHelpFieldOffset] = d.helpField;
  p[kScreenTypeOffset] = d.screenType;
  for (size_t i = 0; i < d.reserved650.size(); ++i) p[kReserved650Offset + i] = d.reserved650[i];
  return b;
}

// Everything starts at zero or empty except the screen type, which its initialiser sets to 1.
ScreenDefinition NewScreen() { return ScreenDefinition{}; }

}  // namespace records
