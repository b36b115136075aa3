#include "driver/commands.h"

#include <cstdio>
#include <variant>

#include "driver/command_line.h"
#include "driver/data_exchange.h"
#include "driver/directory_check.h"
#include "kit/chain.h"
#include "kit/directory_lock.h"

#ifndef LORVEN_VERSION
#define LORVEN_VERSION "unknown"
#endif

namespace driver {

std::string HelpText() {
  return "Usage: lorven                        start the system in the current directory\n"
         "       lorven export NAME [FILE]     a data file as CSV (to the standard output without "
         "FILE)\n"
         "       lorven export --sqlite FILE   every data file into one SQLite database\n"
         "       lorven import NAME FILE       add the rows of a CSV file (- for the standard "
         "input)\n"
         "       lorven check [--repair]       look through every file of the data directory\n"
         "       lorven --help | --version\n"
         "\n"
         "Lorven is a small table-filling system at an 80 x 25 text screen. The commands work on\n"
         "the data directory they are started in; NAME is a data file's name as the data file\n"
         "designer shows it, or the file itself (D1000). CSV is UTF-8 with a header line of field\n"
         "names; deleted records are left out, and an import that finds any bad row writes "
         "nothing.\n"
         "\n"
         "Options:\n"
         "  --stored-dates      dates as the system keeps them, MM-DD-YY, not YYYY-MM-DD\n"
         "  --map COLUMN=FIELD  import: the column goes into the field; COLUMN= leaves the column\n"
         "                      out, =FIELD leaves the field blank\n"
         "  --repair            check: set the usage counts from the saved programs, and say so\n"
         "\n"
         "Exit status: 0 done; 1 failed, or check found something wrong; 2 wrong arguments;\n"
         "3 the data directory is in use by another run of Lorven. More in lorven(1).\n";
}

std::string VersionText() { return std::string("lorven ") + LORVEN_VERSION + "\n"; }

int RunCommand(const std::vector<std::string>& args) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "lorven: %s\nTry 'lorven --help'.\n", error->message.c_str());
    return kit::kStatusUsage;
  }
  const CommandLine& command = std::get<CommandLine>(parsed);
  switch (command.action) {
    case Action::kHelp: std::fputs(HelpText().c_str(), stdout); return kit::kStatusDone;
    case Action::kVersion: std::fputs(VersionText().c_str(), stdout); return kit::kStatusDone;
    default: break;
  }
  // The same lock as the programs': a running system is never read half-written nor changed
  // under its feet.
  const kit::DirectoryLock lock = kit::DirectoryLock::Take();
  if (lock.outcome() == kit::DirectoryLock::Outcome::kInUse) {
    std::fprintf(stderr, "%s\n", kit::DirectoryInUseMessage("lorven").c_str());
    return kit::kStatusInUse;
  }
  switch (command.action) {
    case Action::kExportCsv: return ExportCsv(command);
    case Action::kExportSqlite: return ExportSqlite(command);
    case Action::kImportCsv: return ImportCsv(command);
    case Action::kCheck: return Check(command);
    default: return kit::kStatusUsage;
  }
}

}  // namespace driver
