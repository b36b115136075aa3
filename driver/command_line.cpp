#include "driver/command_line.h"

#include <cstddef>

namespace driver {
namespace {

struct Words {
  std::vector<std::string> positional;
  std::vector<std::string> options;  // "--x" or "--x=value", values of --sqlite/--map joined
};

// Options may stand anywhere after the command; "--" makes every later word positional (a
// definition or file name that begins with a dash).
std::variant<Words, UsageError> Split(const std::vector<std::string>& args, size_t from) {
  Words w;
  bool onlyPositional = false;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" stands for a standard stream, so it goes with the file names and not with the
    // options.
    if (onlyPositional || a == "-" || a.empty() || a[0] != '-') {
      w.positional.push_back(a);
    } else if (a == "--") {
      onlyPositional = true;
    } else if ((a == "--sqlite" || a == "--map") && a.find('=') == std::string::npos) {
      if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
      // Both spellings reach the command functions in one form: "--map A=B" becomes "--map=A=B".
      // The next word is taken whatever it begins with, so a value may start with a dash.
      w.options.push_back(a + "=" + args[++i]);
    } else {
      w.options.push_back(a);
    }
  }
  return w;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

UsageError Unknown(const std::string& option, const std::string& command) {
  return UsageError{"unknown option " + option + " for " + command};
}

std::variant<CommandLine, UsageError> Export(const Words& w) {
  CommandLine c;
  c.action = Action::kExportCsv;
  bool sqlite = false;
  for (const std::string& o : w.options) {
    if (o == "--stored-dates") {
      c.storedDates = true;
    } else if (StartsWith(o, "--sqlite=")) {
      sqlite = true;
      c.path = o.substr(9);
    } else {
      return Unknown(o, "export");
    }
  }
  if (sqlite) {
    // "--sqlite=" ends up here: an empty path would mean the standard output in a CSV export, but
    // a database needs a file.
    if (c.path.empty()) return UsageError{"--sqlite needs the name of the database file"};
    if (!w.positional.empty()) {
      return UsageError{"export --sqlite writes every data file; it takes no name"};
    }
    c.action = Action::kExportSqlite;
    return c;
  }
  if (w.positional.empty()) return UsageError{"export needs the name of a data file"};
  if (w.positional.size() > 2) return UsageError{"export takes a name and at most one file"};
  c.name = w.positional[0];
  // "-" leaves the path empty, which is how an export says standard output. Import keeps the "-"
  // as it is.
  if (w.positional.size() == 2 && w.positional[1] != "-") c.path = w.positional[1];
  return c;
}

std::variant<CommandLine, UsageError> Import(const Words& w) {
  CommandLine c;
  c.action = Action::kImportCsv;
  for (const std::string& o : w.options) {
    if (o == "--stored-dates") {
      c.storedDates = true;
    } else if (StartsWith(o, "--map=")) {
      const std::string m = o.substr(6);
      const size_t eq = m.find('=');
      // A mapping must name at least one side. The split is at the first "=", so "A=B=C" maps
      // column A to field "B=C", and a column whose name holds "=" cannot be given here.
      if (eq == std::string::npos || m == "=") {
        return UsageError{"--map takes COLUMN=FIELD, COLUMN= or =FIELD, not " + m};
      }
      c.mappings.push_back({m.substr(0, eq), m.substr(eq + 1)});
    } else {
      return Unknown(o, "import");
    }
  }
  if (w.positional.size() != 2)
    return UsageError{"import needs the name of a data file and a CSV file"};
  c.name = w.positional[0];
  c.path = w.positional[1];
  return c;
}

std::variant<CommandLine, UsageError> Check(const Words& w) {
  CommandLine c;
  c.action = Action::kCheck;
  for (const std::string& o : w.options) {
    if (o != "--repair") return Unknown(o, "check");
    c.repair = true;
  }
  if (!w.positional.empty()) return UsageError{"check takes no names"};
  return c;
}

std::variant<CommandLine, UsageError> Store(const Words& w) {
  CommandLine c;
  for (const std::string& o : w.options) {
    if (o != "--replace") return Unknown(o, "store");
    c.replace = true;
  }
  if (w.positional.size() != 1) return UsageError{"store needs one of push and pull"};
  const std::string& way = w.positional[0];
  if (way != "push" && way != "pull") return UsageError{"store takes push or pull, not " + way};
  c.action = way == "push" ? Action::kStorePush : Action::kStorePull;
  return c;
}

bool IsCommand(const std::string& word) {
  return word == "export" || word == "import" || word == "check" || word == "store";
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

CommandLine Help(const std::string& command) {
  CommandLine c;
  c.action = Action::kHelp;
  c.name = command;
  return c;
}

}  // namespace

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  if (args.empty()) return c;
  const std::string& first = args[0];
  if (IsHelp(first) || first == "help") {
    if (args.size() == 1) return Help("");
    if (args.size() > 2) return UsageError{first + " takes the name of one command at most"};
    if (!IsCommand(args[1])) return UsageError{"unknown command " + args[1]};
    return Help(args[1]);
  }
  if (first == "--version") {
    if (args.size() > 1) return UsageError{"--version takes no arguments"};
    c.action = Action::kVersion;
    return c;
  }
  if (!IsCommand(first)) {
    return UsageError{(!first.empty() && first[0] == '-' ? "unknown option " : "unknown command ") +
                      first};
  }
  // Asked for, the usage comes before anything the other words may lack (a value of --sqlite
  // included: no one names a database --help).
  for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (IsHelp(args[i])) return Help(first);
  }
  auto words = Split(args, 1);
  if (auto* error = std::get_if<UsageError>(&words)) return *error;
  const Words& w = std::get<Words>(words);
  if (first == "export") return Export(w);
  if (first == "import") return Import(w);
  if (first == "store") return Store(w);
  return Check(w);
}

}  // namespace driver
