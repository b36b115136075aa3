// The conversion of the system's code page 437 texts to and from UTF-8 lies in records/
// (records/text_encoding.h), which the views of a database's data files use too; the driver's
// commands take it under their own names.
#pragma once

#include "records/text_encoding.h"

namespace driver {

using records::Cp437OfUtf8;
using records::Cp437Text;
using records::Utf8OfCp437;

}  // namespace driver
