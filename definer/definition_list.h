// The common editor of report forms, data-entry screens and charts: the list of one kind's
// definitions, the panel of the one under the bar, the file window and the field window, and
// the final rewrite of the definitions file.
#pragma once

#include "records/definitions_file.h"
#include "records/dictionary.h"

namespace definer {

// Runs the editor for the kind until the user leaves it, then rewrites the definitions file
// when anything changed. FLORVEN is open in `dictionary`, whose name table is not empty.
// Returns false when the definitions file could be neither opened nor created.
bool RunDefinitionEditor(const records::DefinitionKind& kind, records::Dictionary& dictionary);

}  // namespace definer
