// A record of RLORVEN, the report forms: decoded from any bytes, encoded back as they were.
#include "fuzz/layout_round_trip.h"
#include "records/report_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::ReportDefinition>(data, size);
  return 0;
}
