// A record of FLORVEN, the data file definitions: decoded from any bytes, encoded back as they
// were.
#include "fuzz/layout_round_trip.h"
#include "records/data_file_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::DataFileDefinition>(data, size);
  return 0;
}
