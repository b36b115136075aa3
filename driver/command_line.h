// What the user asked of `lorven` on the command line. Without arguments the driver starts the
// system; the commands below work on the data directory from the shell:
//
//   lorven export NAME [FILE] [--stored-dates]    the data file of NAME as CSV (FILE or stdout)
//   lorven export --sqlite FILE [--stored-dates]  every data file into one SQLite database
//   lorven import NAME FILE [--stored-dates] [--map COLUMN=FIELD]...
//   lorven check [--repair]
//   lorven store push|pull [--replace]            the data files into the database, or back
//   lorven --help [COMMAND] | --version
//
// Each command answers --help (or -h) with its own usage, whatever else it is given.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace driver {

enum class Action {
  kStartSystem,
  kHelp,
  kVersion,
  kExportCsv,
  kExportSqlite,
  kImportCsv,
  kCheck,
  kStorePush,
  kStorePull,
};

// One --map of an import: the CSV column whose values go into the field. An empty field leaves
// the column out; an empty column leaves the field blank.
struct ColumnMapping {
  std::string column;
  std::string field;
  bool operator==(const ColumnMapping&) const = default;
};

struct CommandLine {
  Action action = Action::kStartSystem;
  std::string name;  // export and import: the data file, by its definition's name; help: the
                     // command it is asked for, "" for all
  std::string path;  // the CSV or database file; "" (export) or "-" (import): standard output/input
  bool storedDates = false;  // dates as the system stores them, MM-DD-YY
  bool repair = false;
  bool replace = false;  // store: what holds records already is overwritten
  std::vector<ColumnMapping> mappings;
  bool operator==(const CommandLine&) const = default;
};

// What is wrong with the arguments, in a sentence for "lorven: ...".
struct UsageError {
  std::string message;
};

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args);

}  // namespace driver
