// A record of PLORVEN, the programs: decoded from any bytes, encoded back as they were.
#include "fuzz/layout_round_trip.h"
#include "records/program_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip<records::ProgramRecord>(data, size);
  return 0;
}
