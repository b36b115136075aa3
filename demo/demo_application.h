// Writes the demo application into the current directory, through the same record operations
// as the programs: the settings as LVMENU keeps them, the definitions as LVDEF writes them (the
// data file numbers from SLORVEN's counter), the programs saved by LVPROG's own store (so their
// program files and the usage counts are what LVPROG writes), and the data files as whole
// files of records.
#pragma once

#include <optional>
#include <string>

#include "demo/demo_records.h"

namespace demo {

// The message when a file cannot be written; nothing when all is there.
std::optional<std::string> WriteDemoApplication(const Day& today);

}  // namespace demo
