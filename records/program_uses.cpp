#include "records/program_uses.h"

#include <algorithm>

namespace records {
namespace {

// The 1-based position of a record number in a list, appended when it is not there yet.
int16_t PositionIn(std::vector<int>& list, int record) {
  auto at = std::find(list.begin(), list.end(), record);
  // The insert may reallocate the list, so its returned iterator replaces the old one. With a list
  // of 7 and 3, record 3 gives position 2, and record 9 is appended and gives 3.
  if (at == list.end()) at = list.insert(list.end(), record);
  return static_cast<int16_t>(at - list.begin() + 1);
}

void AddOnce(std::vector<int>& list, int record) { PositionIn(list, record); }

// The record number of the block at a 1-based position; nothing when there is no such block.
std::optional<int16_t> RecordAt(const std::vector<int>& blocks, int position) {
  // Positions come from the program file and may hold any number, so 0, negatives and values past
  // the last block are turned away before the subtraction and indexing.
  if (position < 1 || position > static_cast<int>(blocks.size())) return std::nullopt;
  return static_cast<int16_t>(blocks[static_cast<size_t>(position - 1)]);
}

int FileIndexIn(const std::vector<DataFileDefinition>& files, const LString<20>& name) {
  // The first match wins, so of two file blocks with the same name the earlier position is used.
  for (size_t i = 0; i < files.size(); ++i) {
    if (SameText(files[i].name, name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

using DataFileOf = std::function<std::optional<LString<20>>(int)>;

// Finds the screens, reports or charts of a program's blocks by name, and the data file each
// names now among the program's files (used.files): each block's record number goes into
// blockList, each definition once into usedList. The first one that fails refuses the program.
template <class Block, class Definition>
std::optional<LoadRefusal> FindBlocks(const std::vector<Block>& blocks, Definition Block::*of,
                                      const std::vector<LString<20>>& table, LoadProblem missing,
                                      const DataFileOf& dataFileOf, const NameTables& tables,
                                      const UsedDefinitions& used, std::vector<int>& blockList,
                                      std::vector<int>& usedList) {
  for (const Block& block : blocks) {
    const LString<20>& name = (block.*of).name;
    const int record = FindName(table, name);
    if (record == 0) return LoadRefusal{missing, name};
    // An empty function is treated like a record that cannot be read, and both are reported as the
    // definition missing, under the block's name.
    const std::optional<LString<20>> file = dataFileOf ? dataFileOf(record) : std::nullopt;
    if (!file) return LoadRefusal{missing, name};
    // The name checked here is the one the definition on disk holds now, not the one in the block.
    // A screen pointed at another data file since the save is refused unless that file is also
    // among the program's. This needs used.files to be complete before the call.
    const int fileRecord = FindName(tables.files, *file);
    if (fileRecord == 0 ||
        std::find(used.files.begin(), used.files.end(), fileRecord) == used.files.end()) {
      return LoadRefusal{LoadProblem::kMissingFile, *file};
    }
    // One entry goes in per block, repeats included, so that item positions keep matching. Blocks
    // found as records 4, 9, 4 give a blockList of 4, 9, 4 but add just 4 and 9 to usedList.
    blockList.push_back(record);
    AddOnce(usedList, record);
  }
  return std::nullopt;
}

}  // namespace

int FindName(const std::vector<LString<20>>& table, const LString<20>& name) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (SameText(table[i], name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

SavePlan PlanSave(std::span<const ProgramItem> editorItems) {
  SavePlan plan;
  UsedDefinitions& used = plan.used;
  for (const ProgramItem& item : editorItems) {
    if (!IsProgramItemKind(item.kind)) continue;
    ProgramItem out = item;
    // The data file is entered before the switch, so the source of an add data to EOF item gets
    // its position ahead of the target. Copying from file 5 to file 2 with empty lists gives
    // fileIndex 1 and secondFile 2.
    out.fileIndex = PositionIn(used.files, item.fileIndex);
    switch (item.kind) {
      case kScreenItem: out.definition = PositionIn(used.screens, item.definition); break;
      case kReportItem: out.definition = PositionIn(used.reports, item.definition); break;
      case kChartItem: out.definition = PositionIn(used.charts, item.definition); break;
      default:
        if (item.operation == kAddDataToEof) {
          out.secondFile = PositionIn(used.files, item.secondFile);
        }
        break;
    }
    plan.items.push_back(out);
  }
  return plan;
}

ProgramContents AssembleProgram(const ProgramHeader& header, const SavePlan& plan,
                                const PlannedDefinitions& d) {
  ProgramContents c;
  c.header = header;
  c.files = d.files;
  for (const ScreenDefinition& s : d.screens)
    c.screens.push_back({FileIndexIn(d.files, s.dataFileName), s});
  for (const ReportDefinition& r : d.reports)
    c.reports.push_back({FileIndexIn(d.files, r.dataFileName), r});
  for (const ChartDefinition& g : d.charts)
    c.charts.push_back({FileIndexIn(d.files, g.dataFileName), g});
  c.items = plan.items;
  return c;
}

std::variant<LoadedProgram, LoadRefusal> LoadProgram(const ProgramContents& c,
                                                     const NameTables& tables,
                                                     const DataFilesNamed& dataFiles) {
  if (c.overflow) return LoadRefusal{LoadProblem::kDamaged, {}};
  LoadedProgram out;
  UsedDefinitions& used = out.used;
  // The record number of each block, by block position (a repeated block maps like the first).
  UsedDefinitions blocks;

  for (const DataFileDefinition& f : c.files) {
    const int record = FindName(tables.files, f.name);
    if (record == 0) return LoadRefusal{LoadProblem::kMissingFile, f.name};
    blocks.files.push_back(record);
    AddOnce(used.files, record);
  }

  if (auto refusal =
          FindBlocks(c.screens, &ScreenBlock::screen, tables.screens, LoadProblem::kMissingScreen,
                     dataFiles.byScreen, tables, used, blocks.screens, used.screens))
    return *refusal;
  if (auto refusal =
          FindBlocks(c.reports, &ReportBlock::report, tables.reports, LoadProblem::kMissingReport,
                     dataFiles.byReport, tables, used, blocks.reports, used.reports))
    return *refusal;
  if (auto refusal =
          FindBlocks(c.charts, &ChartBlock::chart, tables.charts, LoadProblem::kMissingChart,
                     dataFiles.byChart, tables, used, blocks.charts, used.charts))
    return *refusal;

  for (const ProgramItem& item : c.items) {
    ProgramItem back = item;
    std::optional<int16_t> file = RecordAt(blocks.files, item.fileIndex);
    std::optional<int16_t> definition = item.definition;
    switch (item.kind) {
      case kScreenItem: definition = RecordAt(blocks.screens, item.definition); break;
      case kReportItem: definition = RecordAt(blocks.reports, item.definition); break;
      case kChartItem: definition = RecordAt(blocks.charts, item.definition); break;
      default:
        if (item.operation == kAddDataToEof) {
          const auto second = RecordAt(blocks.files, item.secondFile);
          if (!second) return LoadRefusal{LoadProblem::kDamaged, {}};
          back.secondFile = *second;
        }
        break;
    }
    if (!file || !definition) return LoadRefusal{LoadProblem::kDamaged, {}};
    back.fileIndex = *file;
    back.definition = *definition;
    out.items.push_back(back);
  }
  return out;
}

UsedDefinitions ProgramUses(const ProgramContents& c, const NameTables& tables) {
  UsedDefinitions used;
  const auto use = [](const std::vector<LString<20>>& table, const LString<20>& name,
                      std::vector<int>& list) {
    // A name not found gives 0, which the condition skips, so a definition deleted or renamed
    // since the save adds nothing to the list.
    if (const int record = FindName(table, name)) AddOnce(list, record);
  };
  for (const DataFileDefinition& f : c.files) use(tables.files, f.name, used.files);
  for (const ScreenBlock& b : c.screens) use(tables.screens, b.screen.name, used.screens);
  for (const ReportBlock& b : c.reports) use(tables.reports, b.report.name, used.reports);
  for (const ChartBlock& b : c.charts) use(tables.charts, b.chart.name, used.charts);
  return used;
}

}  // namespace records
