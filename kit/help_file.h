// The help file "HELP.LES": record p (counted from 1) is help page p, 620 bytes of ten lines, each
// an LSTRING(61): a length byte, then 61 character positions. The pop-up shows the 60 positions
// left of its frame; the 61st lies under the frame. The file is delivered with the system
// (tools/make_help writes it) and never written by the programs.
#pragma once

#include <array>

#include "records/bytes.h"
#include "records/lstring.h"

namespace kit {

constexpr const char* kHelpFileName = "HELP.LES";
constexpr int kHelpLines = 10;
constexpr int kHelpLineWidth = 60;  // the positions the pop-up shows
using HelpLine = records::LString<61>;
constexpr int kHelpRecordLength = kHelpLines * HelpLine::kSize;  // 620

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
