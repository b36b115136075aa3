// The terminal back end's key decoder (kit/key_decoder.h): whatever bytes a terminal sends, the
// keys that come out are characters other than 0 (which would start an extended key) or the
// scan codes of the keys the system knows, never more keys than bytes; text without escapes and
// UTF-8 arrives character for character; and a flush leaves nothing held back.
#include <set>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "kit/key_codes.h"
#include "kit/key_decoder.h"

namespace {

const std::set<uint8_t> kScanCodes = {kit::kF1,   kit::kF2,   kit::kF3,   kit::kF4,   kit::kF5,
                                      kit::kF6,   kit::kF7,   kit::kF8,   kit::kF9,   kit::kF10,
                                      kit::kHome, kit::kUp,   kit::kPgUp, kit::kLeft, kit::kRight,
                                      kit::kEnd,  kit::kDown, kit::kPgDn, kit::kIns,  kit::kDel};

// The keys of plain ASCII text: CR, LF and CR LF are Enter, DEL and BS Backspace, NUL nothing.
std::vector<kit::KeyEvent> PlainKeys(const uint8_t* data, size_t size) {
  std::vector<kit::KeyEvent> keys;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == '\n' && i > 0 && data[i - 1] == '\r') continue;
    if (b == '\r' || b == '\n') {
      keys.push_back(kit::KeyEvent::Char(kit::kEnter));
    } else if (b == 0x7F || b == 0x08) {
      keys.push_back(kit::KeyEvent::Char(kit::kBackspace));
    } else if (b != 0) {
      keys.push_back(kit::KeyEvent::Char(b));
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::KeyDecoder decoder;
  std::vector<kit::KeyEvent> keys;
  bool plain = true;
  for (size_t i = 0; i < size; ++i) {
    decoder.Feed(data[i]);
    plain = plain && data[i] != 0x1B && data[i] < 0x80;
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  }
  decoder.Flush();
  FUZZ_CHECK(decoder.Holding() == kit::KeyDecoder::Hold::kNothing);
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());

  FUZZ_CHECK(keys.size() <= size);
  for (const kit::KeyEvent& key : keys) {
    if (key.extended) {
      FUZZ_CHECK(kScanCodes.count(key.code) == 1);
    } else {
      FUZZ_CHECK(key.code != 0);
    }
  }
  if (plain) FUZZ_CHECK(keys == PlainKeys(data, size));
  return 0;
}
