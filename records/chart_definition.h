// A GLORVEN record: one chart, 92 bytes.
//
//   offset  size  field
//        0    21  chart name, LSTRING(20)
//       21     1  reserved
//       22    21  data file name, LSTRING(20)
//       43     1  reserved
//       44    41  heading, LSTRING(40)
//       85     1  reserved
//       86     1  X axis field: a field of kind 'D', 0 = none
//       87     1  Y axis field: a field of kind 'N', 0 = none
//       88     2  usage count, 16-bit
//       90     1  chart byte: 1 in every chart the editor creates, never changed afterwards
//       91     1  reserved
#pragma once

#include <cstdint>

#include "records/bytes.h"
#include "records/lstring.h"

namespace records {

constexpr int kChartLength = 92;
constexpr int kChartNameOffset = 0;
constexpr int kChartDataFileNameOffset = 22;
constexpr int kChartUsageCountOffset = 88;

struct ChartDefinition {
  LString<20> name;
  uint8_t reserved21 = 0;
  LString<20> dataFileName;
  uint8_t reserved43 = 0;
  LString<40> heading;
  uint8_t reserved85 = 0;
  uint8_t xField = 0;
  uint8_t yField = 0;
  int16_t usageCount = 0;
  uint8_t chartByte = 1;
  uint8_t reserved91 = 0;

  bool operator==(const ChartDefinition&) const = default;
};

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
ChartDefinition DecodeChart(ByteView bytes);

// Exactly kChartLength bytes.
Bytes EncodeChart(const ChartDefinition& def);

// A new chart: name, data file name and heading empty, both axis fields 0, usage count 0, chart
// byte 1.
ChartDefinition NewChart();

}  // namespace records
