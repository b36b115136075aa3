// The help file "HELP.LES": record p (counted from 1) is help page p, 620 bytes of ten lines, each
// an LSTRING(61): a length byte, then 61 character positions. The pop-up shows the 60 positions
// left of its frame; the 61st lies under the frame. The file is delivered with the system
// (tools/make_help writes it, the driver puts it in a data directory) and never written by the
// programs.
#pragma once

#include "records/lstring.h"

namespace records {

constexpr const char* kHelpFileName = "HELP.LES";
constexpr int kHelpLines = 10;
constexpr int kHelpLineWidth = 60;  // the positions the pop-up shows
using HelpLine = LString<61>;
constexpr int kHelpRecordLength = kHelpLines * HelpLine::kSize;  // 620

}  // namespace records
