/*
 * Converts help pages between record bytes and HelpLine objects. Decoding and encoding both place
 * line k at offset k * HelpLine::kSize, so the two must change together.
 */
#include "kit/help_file.h"

#include <algorithm>

namespace kit {

HelpPage BlankHelpPage() {
  HelpPage page;
  for (HelpLine& line : page.lines) line.chars.fill(' ');
  return page;
}

HelpPage DecodeHelpPage(records::ByteView record) {
  const records::Bytes bytes = records::PaddedCopy(record, kHelpRecordLength);
  HelpPage page;
  for (int k = 0; k < kHelpLines; ++k) {
    page.lines[k] = HelpLine::read(bytes.data() + k * HelpLine::kSize);
  }
  return page;
}

records::Bytes EncodeHelpPage(const HelpPage& page) {
  records::Bytes bytes(kHelpRecordLength, 0);
  for (int k = 0; k < kHelpLines; ++k) page.lines[k].write(bytes.data() + k * HelpLine::kSize);
  return bytes;
}

bool HelpLineShown(const HelpLine& line) {
  // The scan stops before the 61st position, so a character there alone does not make the line
  // count as shown.
  return std::any_of(line.chars.begin(), line.chars.begin() + kHelpLineWidth,
                     [](uint8_t c) { return c != ' '; });
}

}  // namespace kit
