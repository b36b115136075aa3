// A program as the lines of its program file, in both directions: the save builds the lines and
// the lists of the definitions the program uses; the load reads them back, finding every
// definition again by its name, and refuses a program whose definitions are gone.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/lstring.h"
#include "records/program_file.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

namespace programmer {

// Record numbers of the definitions a program uses, each list in order of first use, no repeats.
// A definition's position in its list is the number by which the program file refers to it.
struct UsedLists {
  std::vector<int> files, screens, reports, charts;
  bool operator==(const UsedLists&) const = default;
};

// The definition files as the designer reads them: records by number, and the name tables (the
// names of the first 100 records of each file, entry k = record k).
class Definitions {
 public:
  virtual ~Definitions() = default;
  virtual std::optional<records::DataFileDefinition> File(int record) const = 0;
  virtual std::optional<records::ScreenDefinition> Screen(int record) const = 0;
  virtual std::optional<records::ReportDefinition> Report(int record) const = 0;
  virtual std::optional<records::ChartDefinition> Chart(int record) const = 0;
  virtual const std::vector<records::LString<20>>& FileNames() const = 0;
  virtual const std::vector<records::LString<20>>& ScreenNames() const = 0;
  virtual const std::vector<records::LString<20>>& ReportNames() const = 0;
  virtual const std::vector<records::LString<20>>& ChartNames() const = 0;
};

// The first entry of a name table with exactly this name (length, characters, case): its
// record number, or 0.
int FindName(const std::vector<records::LString<20>>& table, const records::LString<20>& name);

struct BuiltProgram {
  std::vector<std::string> lines;
  UsedLists lists;
};

// The save: the lines of the program file of the items (record numbers; empty lines and items of
// other kinds left out) with the program's description and the settings' printer codes and
// company name. Nothing, with the message to show, when a definition cannot be read or holds a
// value the file cannot carry (a report column or row above 222).
std::variant<BuiltProgram, std::string> BuildProgram(const records::LString<40>& description,
                                                     const records::SettingsRecord& settings,
                                                     const std::vector<records::ProgramItem>& items,
                                                     const Definitions& definitions);

struct LoadedProgram {
  std::vector<records::ProgramItem> items;  // at most 15, record numbers
  UsedLists lists;
};

// The load for editing, with its checks (first failure ends it; the message is the result):
// every block's name must be found in its name table, and the data file of every screen, report
// and chart must be found and be one of the program's files.
std::variant<LoadedProgram, std::string> LoadProgram(const std::vector<std::string>& lines,
                                                     const Definitions& definitions);

// The definitions a program file names, as far as they are found (used when a program is
// deleted: a name not found is passed over).
UsedLists NamedDefinitions(const std::vector<std::string>& lines, const Definitions& definitions);

}  // namespace programmer
