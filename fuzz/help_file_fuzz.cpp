// HELP.LES, the help pages: any file is taken page by page (620-byte records, a short last one
// padded with zero bytes); each page's ten LSTRING(61) lines come back as they were, lengths
// above 61 taken as 61, and a line is shown exactly when one of its 60 visible positions is not
// a blank, whatever its length byte says.
#include <algorithm>

#include "fuzz/fuzz_check.h"
#include "kit/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kPage = kit::kHelpRecordLength;
  for (size_t at = 0; at == 0 || at < size; at += kPage) {
    const size_t n = std::min(kPage, size - std::min(size, at));
    const records::ByteView record(data + std::min(size, at), n);
    const kit::HelpPage page = kit::DecodeHelpPage(record);
    records::Bytes expected = records::PaddedCopy(record, kPage);
    for (int k = 0; k < kit::kHelpLines; ++k) {
      uint8_t& length = expected[static_cast<size_t>(k) * kit::HelpLine::kSize];
      length = std::min<uint8_t>(length, kit::HelpLine::kCapacity);
      const uint8_t* chars = expected.data() + k * kit::HelpLine::kSize + 1;
      const bool visible =
          std::any_of(chars, chars + kit::kHelpLineWidth, [](uint8_t c) { return c != ' '; });
      FUZZ_CHECK(kit::HelpLineShown(page.lines[static_cast<size_t>(k)]) == visible);
    }
    FUZZ_CHECK(kit::EncodeHelpPage(page) == expected);
    if (size == 0) break;
  }
  return 0;
}
