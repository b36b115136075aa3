// A record of GLORVEN, the charts: decoded from any bytes, encoded back as they were.
#include "fuzz/layout_round_trip.h"
#include "records/chart_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::ChartDefinition>(data, size);
  return 0;
}
