#include "driver/commands.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "driver/command_line.h"
#include "driver/data_exchange.h"
#include "driver/directory_check.h"
#include "driver/standard_output.h"
#include "driver/store_copy.h"
#include "kit/chain.h"
#include "records/locks.h"

#ifndef LORVEN_VERSION
// The build may set its own value. It has to be something that can be joined to a std::string with
// +, such as a quoted literal.
#define LORVEN_VERSION "unknown"
#endif

namespace driver {

namespace {

// The paragraphs of the help are written without line ends and wrapped to the terminal's width,
// so that a sentence two texts share is written once.
constexpr size_t kHelpWidth = 79;

constexpr const char* kNameText =
    "NAME is a data file's name as the data file designer shows it, or the file itself (D1000).";
constexpr const char* kSqliteReplacedText =
    "With --sqlite, FILE is replaced whole: tables that other programs added to it are not kept.";
constexpr const char* kStatusText =
    "Exit status: 0 done; 1 failed, or check found something wrong, or an export wrote records "
    "that do not fit their definition (each one told); 2 wrong arguments; 3 refused while other "
    "users work in the data directory (an import, a repair or a store copy needs it alone, and "
    "nothing runs beside a designer); nothing was changed. More in lorven(1).";

struct OptionText {
  const char* commands;  // the commands that take it, each followed by a blank
  const char* text;      // its lines in the help, laid out
};

constexpr OptionText kOptions[] = {
    {"export import ",
     "  --stored-dates      dates as the system keeps them, MM-DD-YY, not YYYY-MM-DD\n"},
    {"import ",
     "  --map COLUMN=FIELD  import: the column goes into the field; COLUMN= leaves\n"
     "                      the column out, =FIELD leaves the field blank\n"},
    {"check ",
     "  --repair            check: set the usage counts from the saved programs, and\n"
     "                      say so\n"},
    {"store ",
     "  --replace           store: overwrite the tables (push) or data files (pull)\n"
     "                      that hold records already\n"},
};

struct CommandText {
  const char* command;
  const char* forms;    // the ways to call it, a line each, after "lorven "
  const char* summary;  // a line
  const char* what;     // what it does, a paragraph
};

constexpr CommandText kCommands[] = {
    {"export",
     "export NAME [FILE] [--stored-dates]\n"
     "export --sqlite FILE [--stored-dates]\n",
     "a data file as CSV, or every data file into one SQLite database",
     "Writes the live records of the data file NAME as CSV into FILE, or onto the standard "
     "output without FILE (or with -); with --sqlite, every data file into the SQLite database "
     "FILE, a table each. Records that `lorven check` finds wrong are written as they are held, "
     "and each is told on the standard error."},
    {"import", "import NAME FILE [--stored-dates] [--map COLUMN=FIELD]...\n",
     "add the rows of a CSV file to a data file",
     "Adds the rows of the CSV file FILE (- for the standard input) to the end of the data file "
     "NAME. Every value is checked against its field first: a file with any bad row is refused "
     "whole, each problem told on the standard error, and nothing is written."},
    {"check", "check [--repair]\n", "look through every file of the data directory",
     "Looks through every file of the data directory and tells what is wrong, a line each on the "
     "standard output; it says nothing when all is well."},
    {"store", "store push [--replace]\nstore pull [--replace]\n",
     "copy the data files into the database LORVEN.DB names, or back",
     "With push, copies every data file of the data directory into the PostgreSQL database that "
     "the directory's LORVEN.DB names (a libpq connection string), a table each, in one "
     "transaction a file; with pull, copies those tables back into the data files, each file "
     "replaced whole. A push followed by a pull gives every data file back byte for byte. Neither "
     "overwrites records without --replace: a table (push) or a data file (pull) that holds "
     "records already refuses the whole copy, and nothing is copied."},
};

constexpr const char* kOtherForms = "COMMAND --help\n--help | --version\n";

constexpr const char* kAbout =
    "Lorven is a small table-filling system at an 80 x 25 text screen. Without arguments, lorven "
    "starts it in the current directory, its data directory; the commands work on the data "
    "directory they are started in:";
constexpr const char* kCsvText =
    "CSV is UTF-8 with a header line of field names; deleted records are left out, and an import "
    "that finds any bad row writes nothing.";

// "Usage: lorven FORM" and the further forms under it.
std::string Usage(const std::string& forms) {
  std::string text;
  for (size_t at = 0; at < forms.size();) {
    const size_t end = forms.find('\n', at);
    const std::string form = forms.substr(at, end - at);
    text += std::string(text.empty() ? "Usage: lorven" : "       lorven") +
            (form.empty() ? "" : " " + form) + "\n";
    at = end + 1;
  }
  return text;
}

// A paragraph in lines of at most kHelpWidth, broken at blanks.
std::string Wrapped(const std::string& paragraph) {
  std::string text, line;
  size_t at = 0;
  while (at < paragraph.size()) {
    size_t end = paragraph.find(' ', at);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return text + line + "\n";
}

std::string OptionsOf(const std::string& command) {
  std::string text = "Options:\n";
  for (const OptionText& o : kOptions) {
    if (command.empty() || std::string(o.commands).find(command + " ") != std::string::npos)
      text += o.text;
  }
  if (!command.empty()) text += "  -h, --help          this text\n";
  return text;
}

}  // namespace

std::string HelpText(const std::string& command) {
  for (const CommandText& c : kCommands) {
    if (command != c.command) continue;
    std::string what = c.what;
    if (command == "export") what += std::string(" ") + kSqliteReplacedText;
    if (command != "check" && command != "store") what += std::string(" ") + kNameText;
    return Usage(c.forms) + "\n" + Wrapped(what) + "\n" + OptionsOf(command) + "\n" +
           Wrapped(kStatusText);
  }
  std::string forms = "\n", commands;
  for (const CommandText& c : kCommands) {
    forms += c.forms;
    std::string name = c.command;
    name.resize(10, ' ');
    commands += "  " + name + c.summary + "\n";
  }
  return Usage(forms + kOtherForms) + "\n" + Wrapped(kAbout) + commands + "\n" +
         Wrapped(std::string(kNameText) + " " + kCsvText + " " + kSqliteReplacedText) + "\n" +
         OptionsOf("") + "\n" + Wrapped(kStatusText);
}

std::string VersionText() { return std::string("lorven ") + LORVEN_VERSION + "\n"; }

namespace {

// The command as its messages name it.
const char* CommandName(Action action) {
  switch (action) {
    case Action::kImportCsv: return "import";
    case Action::kCheck: return "check";
    case Action::kStorePush: return "store push";
    case Action::kStorePull: return "store pull";
    default: return "export";
  }
}

// Text that is the whole of what a command prints.
int Printed(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return StandardOutputFlushed("lorven") ? kit::kStatusDone : kit::kStatusFailed;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "lorven: %s\nTry 'lorven --help'.\n", error->message.c_str());
    return kit::kStatusUsage;
  }
  const CommandLine& command = std::get<CommandLine>(parsed);
  switch (command.action) {
    case Action::kHelp: return Printed(HelpText(command.name));
    case Action::kVersion: return Printed(VersionText());
    default: break;
  }
  // The roles of the programs (records/locks.h): an export or a check looks, beside any number of
  // runs; an import or a repair changes what every run relies on, and needs the directory alone.
  // Neither reads nor changes anything while a designer works.
  // A store copy replaces what every run reads.
  const bool alone = command.action == Action::kImportCsv || command.repair ||
                     command.action == Action::kStorePush || command.action == Action::kStorePull;
  const std::optional<records::Lock> role = records::TakeRole(alone);
  if (!role) {
    std::fprintf(stderr,
                 "lorven %s: other users are working in this directory; nothing was changed. Try "
                 "again when they have finished.\n",
                 CommandName(command.action));
    return kit::kStatusInUse;
  }
  switch (command.action) {
    case Action::kExportCsv: return ExportCsv(command);
    case Action::kExportSqlite: return ExportSqlite(command);
    case Action::kImportCsv: return ImportCsv(command);
    case Action::kCheck: return Check(command);
    case Action::kStorePush:
    case Action::kStorePull: return CopyStore(command);
    default: return kit::kStatusUsage;
  }
}

}  // namespace driver
