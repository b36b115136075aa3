// What `lorven ARGS...` asks for, and the arguments it refuses before touching anything.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "driver/commands.h"

namespace {

using driver::Action;
using driver::CommandLine;
using driver::ParseCommandLine;
using driver::UsageError;

// The defaults stand for options not given. Tests compare the whole CommandLine, so an option that
// sets a field it should not is caught as well.
CommandLine Made(Action action, std::string name = "", std::string path = "", bool stored = false,
                 bool repair = false, std::vector<driver::ColumnMapping> maps = {}) {
  CommandLine c;
  c.action = action;
  c.name = std::move(name);
  c.path = std::move(path);
  c.storedDates = stored;
  c.repair = repair;
  c.mappings = std::move(maps);
  return c;
}

CommandLine Copy(Action action, bool replace) {
  CommandLine c = Made(action);
  c.replace = replace;
  return c;
}

TEST(CommandLine, TakesEachCommandWithItsOptionsAnywhere) {
  struct Case {
    std::vector<std::string> args;
    CommandLine expected;
  };
  const Case cases[] = {
      {{}, Made(Action::kStartSystem)},
      {{"--help"}, Made(Action::kHelp)},
      {{"-h"}, Made(Action::kHelp)},
      {{"--version"}, Made(Action::kVersion)},
      // Each command's own usage, whatever else is given: asked for, it comes first.
      {{"help", "export"}, Made(Action::kHelp, "export")},
      {{"--help", "check"}, Made(Action::kHelp, "check")},
      {{"export", "--help"}, Made(Action::kHelp, "export")},
      {{"export", "A", "b", "c", "-h"}, Made(Action::kHelp, "export")},
      {{"export", "--sqlite", "--help"}, Made(Action::kHelp, "export")},
      {{"import", "--map", "--help"}, Made(Action::kHelp, "import")},
      {{"check", "--force", "--help"}, Made(Action::kHelp, "check")},
      {{"export", "--", "--help"}, Made(Action::kExportCsv, "--help")},
      {{"export", "CLIENTS"}, Made(Action::kExportCsv, "CLIENTS")},
      {{"export", "CLIENTS", "-"}, Made(Action::kExportCsv, "CLIENTS")},
      {{"export", "--stored-dates", "CLIENTS", "c.csv"},
       Made(Action::kExportCsv, "CLIENTS", "c.csv", true)},
      {{"export", "--sqlite", "all.db"}, Made(Action::kExportSqlite, "", "all.db")},
      {{"export", "--sqlite=all.db", "--stored-dates"},
       Made(Action::kExportSqlite, "", "all.db", true)},
      {{"export", "--", "-ODD NAME"}, Made(Action::kExportCsv, "-ODD NAME")},
      {{"import", "INVOICES", "-"}, Made(Action::kImportCsv, "INVOICES", "-")},
      {{"import", "INVOICES", "i.csv", "--map", "Customer=CLIENT", "--map=NOTES=", "--map",
        "=PAID"},
       Made(Action::kImportCsv, "INVOICES", "i.csv", false, false,
            {{"Customer", "CLIENT"}, {"NOTES", ""}, {"", "PAID"}})},
      {{"import", "--map", "A=B=C", "X", "f"},
       Made(Action::kImportCsv, "X", "f", false, false, {{"A", "B=C"}})},
      {{"check"}, Made(Action::kCheck)},
      {{"check", "--repair"}, Made(Action::kCheck, "", "", false, true)},
      {{"store", "push"}, Copy(Action::kStorePush, false)},
      {{"store", "--replace", "pull"}, Copy(Action::kStorePull, true)},
      {{"store", "--help"}, Made(Action::kHelp, "store")},
      {{"help", "store"}, Made(Action::kHelp, "store")},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const auto parsed = ParseCommandLine(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
        << std::get<UsageError>(parsed).message;
    EXPECT_EQ(std::get<CommandLine>(parsed), c.expected);
  }
}

TEST(CommandLine, RefusesWhatItCannotDoWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* told;
  };
  const Case cases[] = {
      {{"exprot"}, "unknown command exprot"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{""}, "unknown command"},
      {{"--version", "extra"}, "--version takes no arguments"},
      {{"--help", "exprot"}, "unknown command exprot"},
      {{"help", "export", "import"}, "help takes the name of one command at most"},
      {{"export"}, "needs the name of a data file"},
      {{"export", "A", "b", "c"}, "at most one file"},
      {{"export", "--sqlite"}, "--sqlite needs a value"},
      {{"export", "--sqlite", "db", "CLIENTS"}, "takes no name"},
      {{"export", "--repair", "A"}, "unknown option --repair for export"},
      {{"import", "A"}, "needs the name of a data file and a CSV file"},
      {{"import", "A", "f", "--map", "NOEQUALS"}, "--map takes COLUMN=FIELD"},
      {{"import", "A", "f", "--map", "="}, "--map takes COLUMN=FIELD"},
      {{"check", "everything"}, "takes no names"},
      {{"check", "--force"}, "unknown option --force for check"},
      {{"store"}, "store needs one of push and pull"},
      {{"store", "push", "pull"}, "store needs one of push and pull"},
      {{"store", "send"}, "store takes push or pull, not send"},
      {{"store", "push", "--force"}, "unknown option --force for store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const auto parsed = ParseCommandLine(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_NE(std::get<UsageError>(parsed).message.find(c.told), std::string::npos)
        << std::get<UsageError>(parsed).message;
  }
}

// Each usage is read on a terminal of 80 columns, and begins with the command it is of.
TEST(CommandLine, EachUsageFitsTheTerminalAndNamesItsCommand) {
  for (const std::string command : {"", "export", "import", "check", "store"}) {
    SCOPED_TRACE(command);
    const std::string text = driver::HelpText(command);
    EXPECT_EQ(text.rfind("Usage: lorven" + (command.empty() ? "\n" : " " + command + " "), 0), 0u)
        << text;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LT(end - at, 80u) << text.substr(at, end - at);
      if (end > at) {
        EXPECT_NE(text[end - 1], ' ') << text.substr(at, end - at);
      }
    }
  }
}

}  // namespace
