/*
 * Converts a report form between its 898-byte record and a ReportDefinition, field by field at
 * fixed byte offsets. Decoding pads the input to full length, then copies each field out; encoding
 * starts from a zeroed record and puts each field back at the same place. The two must stay mirror
 * images, reserved bytes included, so that a form read and written back does not lose them.
 */
#include "records/report_definition.h"

namespace records {
namespace {

// These offsets repeat the header's field list, but its static_assert checks only that list, so
// change both together. A text field takes one byte more than its capacity: the 40-character
// heading fills 24 to 64.
constexpr int kReserved0Offset = 0;
constexpr int kReserved23Offset = 23;
constexpr int kHeadingOffset = 24;
constexpr int kReserved65Offset = 65;
constexpr int kSelectionOffset = 66;
constexpr int kReserved69Offset = 69;
constexpr int kSortOffset = 70;
constexpr int kListingTypeOffset = 72;
constexpr int kLinesPerPageOffset = 73;
constexpr int kReserved95Offset = 95;
constexpr int kColumnsOffset = 96;
constexpr int kRowsOffset = 296;
constexpr int kTotalsOffset = 496;
constexpr int kNamesOffset = 696;

}  // namespace

ReportDefinition DecodeReport(ByteView bytes) {
  // The reads below use fixed offsets whatever the input size, so padding comes first; a 300-byte
  // input gets usage count 0.
  const Bytes b = PaddedCopy(bytes, kReportLength);
  const uint8_t* p = b.data();
  ReportDefinition d;
  d.reserved0 = GetInt16(p + kReserved0Offset);
  d.name = LString<20>::read(p + kReportNameOffset);
  d.reserved23 = p[kReserved23Offset];
  d.heading = LString<40>::read(p + kHeadingOffset);
  d.reserved65 = p[kReserved65Offset];
  for (size_t i = 0; i < d.selectionFields.size(); ++i) d.selectionFields[i] = p[kSelectionOffset + i];
  d.reserved69 = p[kReserved69Offset];
  for (size_t i = 0; i < d.sortFields.size(); ++i) d.sortFields[i] = p[kSortOffset + i];
  d.listingType = p[kListingTypeOffset];
  d.linesPerPage = p[kLinesPerPageOffset];
  d.dataFileName = LString<20>::read(p + kReportDataFileNameOffset);
  d.reserved95 = p[kReserved95Offset];
  // Each entry is two bytes wide, hence 2 * i: field 7 has index 6, so its column is at 108 and
  // its row at 308.
  for (size_t i = 0; i < 100; ++i) {
    d.columns[i] = GetInt16(p + kColumnsOffset + 2 * i);
    d.rows[i] = GetInt16(p + kRowsOffset + 2 * i);
    d.includeTotal[i] = GetInt16(p + kTotalsOffset + 2 * i);
    d.includeName[i] = GetInt16(p + kNamesOffset + 2 * i);
  }
  d.usageCount = GetInt16(p + kReportUsageCountOffset);
  return d;
}

Bytes EncodeReport(const ReportDefinition& d) {
  Bytes b(kReportLength, 0);
  uint8_t* p = b.data();
  PutInt16(p + kReserved0Offset, d.reserved0);
  d.name.write(p + kReportNameOffset);
  p[kReserved23Offset] = d.reserved23;
  d.heading.write(p + kHeadingOffset);
  p[kReserved65Offset] = d.reserved65;
  for (size_t i = 0; i < d.selectionFields.size(); ++i) p[kSelectionOffset + i] = d.selectionFields[i];
  p[kReserved69Offset] = d.reserved69;
  for (size_t i = 0; i < d.sortFields.size(); ++i) p[kSortOffset + i] = d.sortFields[i];
  p[kListingTypeOffset] = d.listingType;
  p[kLinesPerPageOffset] = d.linesPerPage;
  d.dataFileName.write(p + kReportDataFileNameOffset);
  p[kReserved95Offset] = d.reserved95;
  for (size_t i = 0; i < 100; ++i) {
    PutInt16(p + kColumnsOffset + 2 * i, d.columns[i]);
    PutInt16(p + kRowsOffset + 2 * i, d.rows[i]);
    PutInt16(p + kTotalsOffset + 2 * i, d.includeTotal[i]);
    PutInt16(p + kNamesOffset + 2 * i, d.includeName[i]);
  }
  PutInt16(p + kReportUsageCountOffset, d.usageCount);
  return b;
}

// The member initialisers supply the values, so the listing type starts as 1, not 0.
ReportDefinition NewReport() { return ReportDefinition{}; }

}  // namespace records
