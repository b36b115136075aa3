// LVPROG.JNL, the journal of a program change (records/program_changes.h): bytes that decode are
// exactly the encoding of what they decode to, and no journal cut short ever decodes, so a torn
// journal is never applied.
#include "fuzz/fuzz_check.h"
#include "records/program_changes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const records::ByteView input(data, size);
  const auto change = records::DecodeJournal(input);
  if (!change) return 0;
  FUZZ_CHECK(records::EncodeJournal(*change) == records::Bytes(data, data + size));
  for (size_t cut : {size_t{0}, size / 2, size - 1}) {
    if (cut < size) FUZZ_CHECK(!records::DecodeJournal(input.first(cut)));
  }
  return 0;
}
