// A GLORVEN record: one chart, 92 bytes. The field list below is the layout.
#pragma once

#include <cstdint>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"

namespace records {

constexpr int kChartLength = 92;

struct ChartDefinition {
  LString<20> name;
  uint8_t reserved21 = 0;
  LString<20> dataFileName;  // the name of a FLORVEN definition
  uint8_t reserved43 = 0;
  LString<40> heading;
  uint8_t reserved85 = 0;
  uint8_t xField = 0;  // a field of kind 'D', 0 = none
  uint8_t yField = 0;  // a field of kind 'N', 0 = none
  int16_t usageCount = 0;
  uint8_t chartByte = 1;  // 1 in every chart the editor creates, never changed afterwards
  uint8_t reserved91 = 0;

  bool operator==(const ChartDefinition&) const = default;
};

template <>
struct RecordLayout<ChartDefinition> {
  using R = ChartDefinition;
  static constexpr int kLength = kChartLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::name>(0),        Field<&R::reserved21>(21), Field<&R::dataFileName>(22),
      Field<&R::reserved43>(43), Field<&R::heading>(44),    Field<&R::reserved85>(85),
      Field<&R::xField>(86),     Field<&R::yField>(87),     Field<&R::usageCount>(88),
      Field<&R::chartByte>(90),  Field<&R::reserved91>(91),
  };
};
static_assert(CoversEveryByteOnce<ChartDefinition>());

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
inline ChartDefinition DecodeChart(ByteView bytes) { return DecodeRecord<ChartDefinition>(bytes); }

// Exactly kChartLength bytes.
inline Bytes EncodeChart(const ChartDefinition& def) { return EncodeRecord(def); }

// A new chart: name, data file name and heading empty, both axis fields 0, usage count 0, chart
// byte 1.
inline ChartDefinition NewChart() { return ChartDefinition{}; }

}  // namespace records
