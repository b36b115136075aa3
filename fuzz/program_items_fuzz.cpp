// A record of the item records of a compiled program: decoded from any bytes, encoded back as they
// were.
#include "fuzz/layout_round_trip.h"
#include "records/program_item.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::ProgramItem>(data, size);
  return 0;
}
