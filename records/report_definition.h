// An RLORVEN record: one report form, 898 bytes. Arrays run over the fields 1..100 of the form's
// data file, field i at index i - 1. The field list below is the layout.
#pragma once

#include <array>
#include <cstdint>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"

namespace records {

constexpr int kReportLength = 898;
constexpr uint8_t kListingLine = 1;
constexpr uint8_t kListingForm = 0;

struct ReportDefinition {
  int16_t reserved0 = 0;
  LString<20> name;
  uint8_t reserved23 = 0;
  LString<40> heading;
  uint8_t reserved65 = 0;
  std::array<uint8_t, 3> selectionFields{};  // field numbers, 0 = empty slot
  uint8_t reserved69 = 0;
  std::array<uint8_t, 2> sortFields{};  // field numbers, 0 = empty slot
  uint8_t listingType = kListingLine;
  uint8_t linesPerPage = 0;  // 0..99
  LString<20> dataFileName;  // the name of a FLORVEN definition
  uint8_t reserved95 = 0;
  std::array<int16_t, 100> columns{};       // 0..999
  std::array<int16_t, 100> rows{};          // 0..999
  std::array<int16_t, 100> includeTotal{};  // 1 yes, 0 no
  std::array<int16_t, 100> includeName{};   // 1 yes, 0 no
  int16_t usageCount = 0;

  bool operator==(const ReportDefinition&) const = default;
};

template <>
struct RecordLayout<ReportDefinition> {
  using R = ReportDefinition;
  static constexpr int kLength = kReportLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::reserved0>(0),     Field<&R::name>(2),           Field<&R::reserved23>(23),
      Field<&R::heading>(24),      Field<&R::reserved65>(65),    Field<&R::selectionFields>(66),
      Field<&R::reserved69>(69),   Field<&R::sortFields>(70),    Field<&R::listingType>(72),
      Field<&R::linesPerPage>(73), Field<&R::dataFileName>(74),  Field<&R::reserved95>(95),
      Field<&R::columns>(96),  // field i at 94 + 2 i
      Field<&R::rows>(296),        Field<&R::includeTotal>(496), Field<&R::includeName>(696),
      Field<&R::usageCount>(896),
  };
};
static_assert(CoversEveryByteOnce<ReportDefinition>());

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
inline ReportDefinition DecodeReport(ByteView bytes) {
  return DecodeRecord<ReportDefinition>(bytes);
}

// Exactly kReportLength bytes.
inline Bytes EncodeReport(const ReportDefinition& def) { return EncodeRecord(def); }

// A new report form: name, heading and data file name empty, lines per page 0, type LINE, all
// selection and sort slots 0, all four arrays 0, usage count 0.
inline ReportDefinition NewReport() { return ReportDefinition{}; }

}  // namespace records
