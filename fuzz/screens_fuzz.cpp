// A record of QLORVEN, the data-entry screens: decoded from any bytes, encoded back as they were.
#include "fuzz/layout_round_trip.h"
#include "records/screen_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::ScreenDefinition>(data, size);
  return 0;
}
