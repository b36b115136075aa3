// The pages of the help file (its record, records/help_record.h) as the pop-up reads them.
#pragma once

#include <array>

#include "records/bytes.h"
#include "records/help_record.h"

namespace kit {

using records::HelpLine;
using records::kHelpFileName;
using records::kHelpLines;
using records::kHelpLineWidth;
using records::kHelpRecordLength;

struct HelpPage {
  std::array<HelpLine, kHelpLines> lines;
};

// A page of empty lines whose positions are all blanks.
HelpPage BlankHelpPage();

// Takes a record apart; a short record reads as padded with zero bytes.
HelpPage DecodeHelpPage(records::ByteView record);
records::Bytes EncodeHelpPage(const HelpPage& page);

// True when one of the positions 1..60 is not a blank, whatever the length byte says: such a
// line is shown, the others are skipped.
bool HelpLineShown(const HelpLine& line);

}  // namespace kit
