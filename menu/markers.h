// The empty marker files through which LVMENU tells the driver what to run next.
#pragma once

#include <string>

namespace menu {

// Creates (or empties) the marker file.
bool CreateMarker(const std::string& name);

// Removes the task markers "DP", "DD", "DG", "DR", "DS", "DW" (never "DE"); a missing one is
// no error.
void DeleteTaskMarkers();

}  // namespace menu
