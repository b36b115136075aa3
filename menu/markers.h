// The empty marker files through which LVMENU tells the driver what to run next (the table of
// them is kit/chain.h).
#pragma once

#include <string>

namespace menu {

// Creates (or empties) the marker file; false when it cannot be made.
bool CreateMarker(const std::string& name);

// Removes the task markers (never "DE"); a missing one is no error.
void DeleteTaskMarkers();

// What the user is told when a marker cannot be made: "MARKER DP CANNOT BE CREATED  ".
std::string MarkerUnwritableMessage(const std::string& name);

}  // namespace menu
