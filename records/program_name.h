// The file a program is kept in, and which program names may have one.
//
// A program's file is named by its name's characters up to, not including, the first blank,
// followed by ".DAT": SALES followed by three blanks is kept in SALES.DAT, MY PROG in MY.DAT. So
// two names that differ only after their first blank would share one file, and a name that
// begins with a blank would give ".DAT". A program name is taken only when its file name is a
// plain file name of its own in the current directory.
#pragma once

#include <span>
#include <string>

#include "records/lstring.h"

namespace records {

std::string ProgramFileName(const LString<8>& name);

enum class ProgramNameCheck {
  kFine,
  kNameUsed,       // another program has exactly this name
  kNoFileName,     // empty, or a blank first: the file name would be ".DAT"
  kLeadingDot,     // the file would be hidden, or climb out of the directory
  kNotAPlainName,  // a path separator (/ or \) or a control character before the first blank
  kFileOfAnother,  // another program's name gives the same file name
};

// Checks a program name against the names of the other programs (the program's own record left
// out). The first problem found, in the order of the enumeration.
ProgramNameCheck CheckProgramName(const LString<8>& name, std::span<const LString<8>> others);

}  // namespace records
