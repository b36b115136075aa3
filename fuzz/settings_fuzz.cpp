// A record of SLORVEN, the settings: decoded from any bytes, encoded back as they were.
#include "fuzz/layout_round_trip.h"
#include "records/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::SettingsRecord>(data, size);
  return 0;
}
