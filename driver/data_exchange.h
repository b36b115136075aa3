// Data leaving the system and coming back: a data file as CSV, every data file into one SQLite
// database, and CSV appended to a data file. Each runs in the data directory (the current
// directory), with its lock held by the caller, and tells the user on the standard error what
// went wrong. The results are exit statuses.
#pragma once

#include <string>

#include "driver/check_data.h"
#include "driver/command_line.h"
#include "driver/stored_data.h"

namespace driver {

// What an exchange tells the user when it cannot go on: "lorven COMMAND: WHAT" on the standard
// error; the result is the status of a failure.
int ExchangeFailed(const char* command, const std::string& what);

// An export reads each data file under its shared lock (records/locks.h), so that it reads the file
// as no rewrite by a run changes it. A file that a run holds alone (a line screen, a sort) is
// told, "lorven COMMAND: D1000 (INVOICES): FILE IN USE BY ANOTHER USER", and nothing is
// written; the result is the status of a directory in use. The name is the definition's, in
// code page 437. A lock that the data file's store could not be asked for (a database that
// cannot be reached) is told by the store's failure in its place, with the status of a failure.
int FileInUse(const char* command, const std::string& dataFile, const std::string& name);

// An export writes the records that `lorven check` finds wrong as they are held (a short last
// record completed with blanks): nothing of a damaged file is kept from the user, and the
// standard output has had the rows before a damaged record by the time it is read. It warns of
// each, "lorven export: warning: FINDING" on the standard error, and ends with the status of a
// failure. True when it warned.
bool WarnOfFindings(const DataFileFindings& found);

// The live records of one data file (deleted ones left out), a header line of field names.
int ExportCsv(const CommandLine& command);

// One table per data file, typed columns: TEXT, INTEGER (numbers without decimals), REAL.
int ExportSqlite(const CommandLine& command);

// Every row checked against the fields; one bad row refuses the whole file and nothing is
// written. A good file is appended in one step: the data file on disk is the old or the new one
// at every instant.
int ImportCsv(const CommandLine& command);

}  // namespace driver
