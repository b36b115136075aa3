// An RLORVEN record: one report form, 898 bytes. Arrays run over the fields 1..100 of the
// form's data file; field i at index i - 1.
//
//   offset  size  field
//        0     2  reserved 16-bit
//        2    21  report name, LSTRING(20)
//       23     1  reserved
//       24    41  heading, LSTRING(40)
//       65     1  reserved
//       66     3  selection fields 1..3, one field number per byte, 0 = empty
//       69     1  reserved
//       70     2  sort fields 1..2, one field number per byte, 0 = empty
//       72     1  listing type: 1 LINE, 0 FORM
//       73     1  lines per page, 0..99
//       74    21  data file name, LSTRING(20)
//       95     1  reserved
//       96   200  column of field i, 16-bit (at 94 + 2 i)
//      296   200  row of field i, 16-bit (at 294 + 2 i)
//      496   200  include total of field i, 16-bit 1/0 (at 494 + 2 i)
//      696   200  include name of field i, 16-bit 1/0 (at 694 + 2 i)
//      896     2  usage count, 16-bit
#pragma once

#include <array>
#include <cstdint>

#include "records/bytes.h"
#include "records/lstring.h"

namespace records {

constexpr int kReportLength = 898;
constexpr int kReportNameOffset = 2;
constexpr int kReportDataFileNameOffset = 74;
constexpr int kReportUsageCountOffset = 896;
constexpr uint8_t kListingLine = 1;
constexpr uint8_t kListingForm = 0;

struct ReportDefinition {
  int16_t reserved0 = 0;
  LString<20> name;
  uint8_t reserved23 = 0;
  LString<40> heading;
  uint8_t reserved65 = 0;
  std::array<uint8_t, 3> selectionFields{};
  uint8_t reserved69 = 0;
  std::array<uint8_t, 2> sortFields{};
  uint8_t listingType = kListingLine;
  uint8_t linesPerPage = 0;
  LString<20> dataFileName;
  uint8_t reserved95 = 0;
  std::array<int16_t, 100> columns{};
  std::array<int16_t, 100> rows{};
  std::array<int16_t, 100> includeTotal{};
  std::array<int16_t, 100> includeName{};
  int16_t usageCount = 0;

  bool operator==(const ReportDefinition&) const = default;
};

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
ReportDefinition DecodeReport(ByteView bytes);

// Exactly kReportLength bytes.
Bytes EncodeReport(const ReportDefinition& def);

// A new report form: name, heading and data file name empty, lines per page 0, type LINE, all
// selection and sort slots 0, all four arrays 0, usage count 0.
ReportDefinition NewReport();

}  // namespace records
