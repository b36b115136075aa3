// The one integer parameter PAR1 of LVMENU and LVDEF: from the command line, or asked for on the
// console ("PAR1" and ": ") before anything else when the command line holds none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kit {

// Parses an integer -32767..32767 (surrounding blanks allowed); nothing when it is not one.
std::optional<int16_t> ParseParameter(const std::string& text);

// Reads PAR1; on a text that is not an integer in range, writes an error message to the
// standard error and ends the process with status 2, before any screen is painted.
int16_t ReadPar1(int argc, char** argv);

}  // namespace kit
