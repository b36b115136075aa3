// How a program's items meet the definitions: the save turns the editor's items (record numbers)
// into a program file's blocks and items (positions among the blocks), the load turns a program
// file back into items by finding each block's definition again by name, and both give the
// definitions the program uses, whose usage counts LVPROG keeps.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "records/program_file.h"

namespace records {

// Record numbers in FLORVEN, QLORVEN, RLORVEN and GLORVEN, each list in order of first use and
// without repeats. A definition's position in its list is the number the program file knows it by.
struct UsedDefinitions {
  std::vector<int> files, screens, reports, charts;
  bool operator==(const UsedDefinitions&) const = default;
};

struct SavePlan {
  UsedDefinitions used;
  // The items of kinds 3..6 in editor order (empty lines left out), their definition number, file
  // index and, for add data to EOF, second file replaced by positions in the lists.
  std::vector<ProgramItem> items;
};

// For each item in turn its data file enters the file list, then its screen, report or chart its
// list, then (add data to EOF) its second file the file list. A maintenance item's definition
// number is kept as it is.
SavePlan PlanSave(std::span<const ProgramItem> editorItems);

// The definitions of a plan's lists as they are now, read by the caller: element k of each is
// the record of list entry k + 1.
struct PlannedDefinitions {
  std::vector<DataFileDefinition> files;
  std::vector<ScreenDefinition> screens;
  std::vector<ReportDefinition> reports;
  std::vector<ChartDefinition> charts;
};

// The contents the save writes: the header, a block per list entry and the plan's items. A
// screen's, report's or chart's file index is the position of the first file block whose name is
// exactly its data file name (0 when there is none: the program would not open again).
ProgramContents AssembleProgram(const ProgramHeader& header, const SavePlan& plan,
                                const PlannedDefinitions& definitions);

// The names of the definitions now on disk: entry k - 1 of a table is the name of record k (the
// first 100 records of each file).
struct NameTables {
  std::vector<LString<20>> files, screens, reports, charts;
};

// The record number of the first entry of a name table with exactly this name (length,
// characters, case); 0 when there is none.
int FindName(const std::vector<LString<20>>& table, const LString<20>& name);

// The data file named by record n of QLORVEN, RLORVEN or GLORVEN as it is now; nothing when the
// record cannot be read.
struct DataFilesNamed {
  std::function<std::optional<LString<20>>(int)> byScreen, byReport, byChart;
};

enum class LoadProblem {
  kMissingFile,    // "MISSING FILE : "
  kMissingScreen,  // "MISSING SCREEN : "
  kMissingReport,  // "MISSING REPORT : "
  kMissingChart,   // "MISSING GRAPH : "
  kDamaged,        // an item refers to no block, or the file holds more than a program can
};

struct LoadRefusal {
  LoadProblem problem;
  LString<20> name;  // the name not found (empty for kDamaged)
  bool operator==(const LoadRefusal&) const = default;
};

struct LoadedProgram {
  std::vector<ProgramItem> items;  // on lines 1.., definitions and files as record numbers
  UsedDefinitions used;
  bool operator==(const LoadedProgram&) const = default;
};

// The load of a program for editing, with its checks, in the order of the blocks: every block's
// name must be found in its table (exact comparison), and the data file that a screen, report or
// chart names now must be found and be one of the program's files. The first failure refuses the
// program.
std::variant<LoadedProgram, LoadRefusal> LoadProgram(const ProgramContents& contents,
                                                     const NameTables& tables,
                                                     const DataFilesNamed& dataFiles);

// The definitions a program file uses, for releasing them when the program is deleted: every
// block whose name is found, without the checks of the load.
UsedDefinitions ProgramUses(const ProgramContents& contents, const NameTables& tables);

}  // namespace records
