/*
 * Converts a chart definition between its fixed-length record and a ChartDefinition, field by
 * field at set offsets. DecodeChart and EncodeChart mirror each other and share the offsets, so a
 * field added to one belongs in the other as well.
 */
#include "records/chart_definition.h"

namespace records {
namespace {

constexpr int kReserved21Offset = 21;
constexpr int kReserved43Offset = 43;
// The heading takes 41 bytes, 44 to 84, for up to 40 characters, so the next field starts at 85.
constexpr int kHeadingOffset = 44;
constexpr int kReserved85Offset = 85;
constexpr int kXFieldOffset = 86;
constexpr int kYFieldOffset = 87;
constexpr int kChartByteOffset = 90;
constexpr int kReserved91Offset = 91;

}  // namespace

ChartDefinition DecodeChart(ByteView bytes) {
  // A short record reads as if zero bytes followed it, so the fixed offsets below stay inside the
  // buffer.
  const Bytes b = PaddedCopy(bytes, kChartLength);
  const uint8_t* p = b.data();
  ChartDefinition d;
  d.name = LString<20>::read(p + kChartNameOffset);
  d.reserved21 = p[kReserved21Offset];
  d.dataFileName = LString<20>::read(p + kChartDataFileNameOffset);
  d.reserved43 = p[kReserved43Offset];
  d.heading = LString<40>::read(p + kHeadingOffset);
  d.reserved85 = p[kReserved85Offset];
  d.xField = p[kXFieldOffset];
  d.yField = p[kYFieldOffset];
  d.usageCount = GetInt16(p + kChartUsageCountOffset);
  d.chartByte = p[kChartByteOffset];
  d.reserved91 = p[kReserved91Offset];
  return d;
}

Bytes EncodeChart(const ChartDefinition& d) {
  Bytes b(kChartLength, 0);
  uint8_t* p = b.data();
  d.name.write(p + kChartNameOffset);
  // The reserved bytes are carried through as they were read, so saving a chart does not wipe
  // them.
  p[kReserved21Offset] = d.reserved21;
  d.dataFileName.write(p + kChartDataFileNameOffset);
  p[kReserved43Offset] = d.reserved43;
  d.heading.write(p + kHeadingOffset);
  p[kReserved85Offset] = d.reserved85;
  p[kXFieldOffset] = d.xField;
  p[kYFieldOffset] = d.yField;
  PutInt16(p + kChartUsageCountOffset, d.usageCount);
  p[kChartByteOffset] = d.chartByte;
  p[kReserved91Offset] = d.reserved91;
  return b;
}

ChartDefinition NewChart() { return ChartDefinition{}; }

}  // namespace records
