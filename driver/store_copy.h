// `lorven store push` and `lorven store pull`: a data directory's data files copied into the
// PostgreSQL database that its store setting (LORVEN.DB, records/store_setting.h) names, a table
// each, or those tables copied back into the files. Each data file is copied byte for byte, a
// short last record kept short, in one step of its own: one transaction in the database, one
// rename in the directory. Neither overwrites records unless asked to (--replace): what would be
// overwritten is looked at for every file before anything is copied, and a refusal copies
// nothing.
//
// The caller holds the directory's role alone; each data file is held alone on both sides while
// it is copied (its lock in the database, and its bytes of LORVEN.LCK), so that no run of another
// directory that names the database works on a table meanwhile. The data files in the directory
// stay as they are after a push: they are no longer read once LORVEN.DB names the database, and
// `lorven check` says so of each.
#pragma once

#include "driver/command_line.h"

namespace driver {

// kStorePush or kStorePull, in the current directory; the exit status.
int CopyStore(const CommandLine& command);

}  // namespace driver
