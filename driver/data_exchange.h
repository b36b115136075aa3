// Data leaving the system and coming back: a data file as CSV, every data file into one SQLite
// database, and CSV appended to a data file. Each runs in the data directory (the current
// directory), with its lock held by the caller, and tells the user on the standard error what
// went wrong. The results are exit statuses.
#pragma once

#include "driver/command_line.h"

namespace driver {

// The live records of one data file (deleted ones left out), a header line of field names.
int ExportCsv(const CommandLine& command);

// One table per data file, typed columns: TEXT, INTEGER (numbers without decimals), REAL.
int ExportSqlite(const CommandLine& command);

// Every row checked against the fields; one bad row refuses the whole file and nothing is
// written. A good file is appended in one step: the data file on disk is the old or the new one
// at every instant.
int ImportCsv(const CommandLine& command);

}  // namespace driver
