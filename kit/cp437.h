// Code page 437 at the edge where bytes meet the terminal. The table itself lies in records/
// (records/cp437.h), since the records' texts leave the system through it too (an export, the
// database's views); the kit takes it from there under its own names.
#pragma once

#include "records/cp437.h"

namespace kit {

using records::AppendUtf8;
using records::Cp437ToUnicode;
using records::Cp437ToUtf8;
using records::Cp437Utf8;
using records::UnicodeToCp437;

}  // namespace kit
