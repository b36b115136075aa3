// The data file definition editor: the list of data files, adding, renaming and deleting them,
// and the fields of each (name, kind, size, decimals).
#pragma once

#include "records/dictionary.h"
#include "records/settings.h"

namespace definer {

// Runs the editor until the user leaves it with ESC. A new data file takes its number from the
// counter in `settings`, which is written to SLORVEN at once.
void RunDataFileEditor(records::Dictionary& dictionary, records::SettingsRecord& settings);

}  // namespace definer
