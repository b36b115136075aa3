/*
 * Converts between a program's items, which hold record numbers, and the lines of a program file,
 * which hold positions among the program's own blocks. BuildProgram collects the used records in
 * lists, then writes the header, the blocks and the items. LoadProgram walks such lines, finds
 * each block's name among the current definitions and turns positions back into record numbers.
 * Both rely on position k being entry k - 1 of its list, so blocks must stand in list order and
 * before the items. NamedDefinitions only collects the definitions it can still find.
 */
#include "programmer/program_lines.h"

#include <algorithm>

namespace programmer {
namespace {

using records::LString;
using records::ProgramItem;

// The position of a record number in a list, appending it on first use (1-based).
int PositionIn(std::vector<int>& list, int record) {
  // With the list {7, 3}, record 3 gives 2, while record 9 is appended and gives 3. A record is
  // listed once however often it is used.
  auto at = std::find(list.begin(), list.end(), record);
  if (at != list.end()) return static_cast<int>(at - list.begin()) + 1;
  list.push_back(record);
  return static_cast<int>(list.size());
}

// Looks without appending; 0 means the record is not in the list, as positions start at 1.
int PositionOf(const std::vector<int>& list, int record) {
  auto at = std::find(list.begin(), list.end(), record);
  return at == list.end() ? 0 : static_cast<int>(at - list.begin()) + 1;
}

std::string Trimmed(const LString<20>& name) {
  std::string text = name.text();
  const size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string Missing(const char* what, const LString<20>& name) {
  return std::string("MISSING ") + what + " : " + Trimmed(name) + " - PROGRAM CAN NOT BE UPDATE";
}

const char kDamaged[] = "PROGRAM FILE IS DAMAGED - PROGRAM CAN NOT BE UPDATE";

bool FitsC33(int v) { return v >= 0 && v <= records::kMaxC33; }

}  // namespace

// Gives the record number, counted from 1, of the first entry with that name, or 0. Entries beyond
// kMaxDefinitions are not searched, and of two equal names the later one is never found.
int FindName(const std::vector<LString<20>>& table, const LString<20>& name) {
  const size_t n = std::min<size_t>(table.size(), records::kMaxDefinitions);
  for (size_t k = 0; k < n; ++k) {
    if (records::SameText(table[k], name)) return static_cast<int>(k) + 1;
  }
  return 0;
}

// Gives either the complete lines with the lists of used records, or a message at the first
// definition that cannot be read or saved; a partly built program is not returned.
std::variant<BuiltProgram, std::string> BuildProgram(const LString<40>& description,
                                                     const records::SettingsRecord& settings,
                                                     const std::vector<ProgramItem>& items,
                                                     const Definitions& definitions) {
  BuiltProgram built;
  UsedLists& lists = built.lists;
  std::vector<ProgramItem> saved;
  // Taken by value: the copy gets positions while the caller's items keep their record numbers.
  for (ProgramItem item : items) {
    // Empty lines are left out, so gaps between items close up in the file and their numbers do
    // not reach the lists.
    if (!records::IsItemKind(item.kind)) continue;
    // Items on files 7, 3 and 7 get the indexes 1, 2 and 1, with lists.files as {7, 3}.
    item.fileIndex = static_cast<int16_t>(PositionIn(lists.files, item.fileIndex));
    switch (item.kind) {
      case records::kScreenItem:
        item.definition = static_cast<int16_t>(PositionIn(lists.screens, item.definition));
        break;
      case records::kReportItem:
        item.definition = static_cast<int16_t>(PositionIn(lists.reports, item.definition));
        break;
      case records::kChartItem:
        item.definition = static_cast<int16_t>(PositionIn(lists.charts, item.definition));
        break;
      default:
        // Only this operation has a second file. For the others secondFile stays as it is and adds
        // no file block.
        if (item.operation == records::kAddDataToEof) {
          item.secondFile = static_cast<int16_t>(PositionIn(lists.files, item.secondFile));
        }
        break;
    }
    saved.push_back(item);
  }

  // A block names its data file by its position among the program's files.
  auto fileIndexOf = [&](const LString<20>& dataFileName) {
    // With files {7, 3}, a name found as record 3 gives 2. A data file that no item has put on the
    // list gives 0.
    return PositionOf(lists.files, FindName(definitions.FileNames(), dataFileName));
  };

  built.lines.push_back(records::HeaderLine(description, settings));
  // Files come before the other blocks, because LoadProgram checks the data file of a screen,
  // report or chart against the files read so far.
  for (int record : lists.files) {
    const auto file = definitions.File(record);
    if (!file) return std::string("FLORVEN CANNOT BE READ");
    for (std::string& line : records::FileBlock(*file)) built.lines.push_back(std::move(line));
  }
  for (int record : lists.screens) {
    const auto screen = definitions.Screen(record);
    if (!screen) return std::string("QLORVEN CANNOT BE READ");
    for (std::string& line : records::ScreenBlock(*screen, fileIndexOf(screen->dataFileName))) {
      built.lines.push_back(std::move(line));
    }
  }
  for (int record : lists.reports) {
    const auto report = definitions.Report(record);
    if (!report) return std::string("RLORVEN CANNOT BE READ");
    // Checked before ReportBlock is called: one column or row that is negative or above kMaxC33
    // refuses the whole program.
    const bool fits = std::all_of(report->columns.begin(), report->columns.end(), FitsC33) &&
                      std::all_of(report->rows.begin(), report->rows.end(), FitsC33);
    if (!fits) {
      // The limit is written out in this text, so it has to be kept in step with records::kMaxC33.
      return "REPORT " + Trimmed(report->name) + " : COLUMN OR ROW ABOVE 222 CAN NOT BE SAVED";
    }
    for (std::string& line : records::ReportBlock(*report, fileIndexOf(report->dataFileName))) {
      built.lines.push_back(std::move(line));
    }
  }
  for (int record : lists.charts) {
    const auto chart = definitions.Chart(record);
    if (!chart) return std::string("GLORVEN CANNOT BE READ");
    built.lines.push_back(records::ChartLine(*chart, fileIndexOf(chart->dataFileName)));
  }
  // Items go last, since their positions can be resolved only once all blocks have been read.
  for (const ProgramItem& item : saved) built.lines.push_back(records::ItemLine(item));
  return built;
}

namespace {

// Walks the blocks of a program file: calls `block` with each block's kind and first line, and
// `item` with each item line.
template <typename Block, typename Item>
bool WalkBlocks(const std::vector<std::string>& lines, Block block, Item item) {
  // No step in the loop head: the length of the block just seen moves i, so the inner lines of a
  // block are not taken for new blocks.
  for (size_t i = 0; i < lines.size();) {
    const std::string& line = lines[i];
    // An empty line has no first character to read and counts as kind ' ', for which neither
    // function is called.
    const char kind = line.empty() ? ' ' : line[0];
    if (kind >= '2' && kind <= '5') {
      // A false from either function stops the walk and becomes its result.
      if (!block(kind, line)) return false;
    } else if (kind == '6') {
      if (!item(line)) return false;
    }
    // BlockLength has to be at least 1 for every kind, unknown ones included, or the loop would
    // not end.
    i += static_cast<size_t>(records::BlockLength(kind));
  }
  return true;
}

}  // namespace

// The functions below set failure before they return false, and that text is then the result in
// place of the program.
std::variant<LoadedProgram, std::string> LoadProgram(const std::vector<std::string>& lines,
                                                     const Definitions& definitions) {
  LoadedProgram loaded;
  UsedLists& lists = loaded.lists;
  std::string failure;

  // The data file of a screen, report or chart must be one the program already uses.
  auto checkDataFile = [&](const LString<20>& dataFileName) {
    // This is the data file the definition names now. If a screen has since been given a file for
    // which the program has no block, loading is refused.
    const int record = FindName(definitions.FileNames(), dataFileName);
    if (record == 0 || PositionOf(lists.files, record) == 0) {
      failure = Missing("FILE", dataFileName);
      return false;
    }
    return true;
  };

  auto block = [&](char kind, const std::string& line) {
    const LString<20> name = records::BlockName(line);
    switch (kind) {
      case '2': {
        const int record = FindName(definitions.FileNames(), name);
        if (record == 0) {
          failure = Missing("FILE", name);
          return false;
        }
        // Called for the appending alone; the position is not needed here.
        PositionIn(lists.files, record);
        return true;
      }
      case '3': {
        const int record = FindName(definitions.ScreenNames(), name);
        // Record 0 means the name was not found, so no read is tried; both cases end in the same
        // message.
        const auto screen = record ? definitions.Screen(record) : std::nullopt;
        if (!screen) {
          failure = Missing("SCREEN", name);
          return false;
        }
        PositionIn(lists.screens, record);
        return checkDataFile(screen->dataFileName);
      }
      case '4': {
        const int record = FindName(definitions.ReportNames(), name);
        const auto report = record ? definitions.Report(record) : std::nullopt;
        if (!report) {
          failure = Missing("REPORT", name);
          return false;
        }
        PositionIn(lists.reports, record);
        return checkDataFile(report->dataFileName);
      }
      // Only kind '5' gets here, as WalkBlocks passes on just '2' to '5'.
      default: {
        const int record = FindName(definitions.ChartNames(), name);
        const auto chart = record ? definitions.Chart(record) : std::nullopt;
        if (!chart) {
          failure = Missing("GRAPH", name);
          return false;
        }
        PositionIn(lists.charts, record);
        return checkDataFile(chart->dataFileName);
      }
    }
  };

  // Positions become record numbers again; one that points outside the program's blocks, or
  // items beyond the fifteen lines, mean a damaged file that must not be saved over.
  auto item = [&](const std::string& line) {
    ProgramItem it = records::DecodeItemLine(line);
    // A line without a valid item kind is skipped and does not count as damage.
    if (!records::IsItemKind(it.kind)) return true;
    auto recordAt = [](const std::vector<int>& list, int position) {
      return position >= 1 && position <= static_cast<int>(list.size())
                 ? list[static_cast<size_t>(position - 1)]
                 : 0;
    };
    // With files {7, 3}, position 2 gives record 3, while 0 or 3 gives 0 and so fails the check.
    it.fileIndex = static_cast<int16_t>(recordAt(lists.files, it.fileIndex));
    bool ok = it.fileIndex != 0;
    switch (it.kind) {
      case records::kScreenItem:
        it.definition = static_cast<int16_t>(recordAt(lists.screens, it.definition));
        ok = ok && it.definition != 0;
        break;
      case records::kReportItem:
        it.definition = static_cast<int16_t>(recordAt(lists.reports, it.definition));
        ok = ok && it.definition != 0;
        break;
      case records::kChartItem:
        it.definition = static_cast<int16_t>(recordAt(lists.charts, it.definition));
        ok = ok && it.definition != 0;
        break;
      default:
        if (it.operation == records::kAddDataToEof) {
          it.secondFile = static_cast<int16_t>(recordAt(lists.files, it.secondFile));
          ok = ok && it.secondFile != 0;
        }
        break;
    }
    // Tested before the item is added, so the list never grows past kMaxItems.
    if (!ok || loaded.items.size() >= records::kMaxItems) {
      failure = kDamaged;
      return false;
    }
    loaded.items.push_back(it);
    return true;
  };

  if (!WalkBlocks(lines, block, item)) return failure;
  return loaded;
}

// Unlike LoadProgram it does not fail on a name that is gone but leaves it out. The lists
// therefore tell which records are used, and their positions need not match those in the file.
UsedLists NamedDefinitions(const std::vector<std::string>& lines, const Definitions& definitions) {
  UsedLists lists;
  auto block = [&](char kind, const std::string& line) {
    const LString<20> name = records::BlockName(line);
    switch (kind) {
      case '2': {
        if (int r = FindName(definitions.FileNames(), name)) PositionIn(lists.files, r);
        break;
      }
      case '3': {
        if (int r = FindName(definitions.ScreenNames(), name)) PositionIn(lists.screens, r);
        break;
      }
      case '4': {
        if (int r = FindName(definitions.ReportNames(), name)) PositionIn(lists.reports, r);
        break;
      }
      default: {
        if (int r = FindName(definitions.ChartNames(), name)) PositionIn(lists.charts, r);
        break;
      }
    }
    return true;
  };
  // Items are passed over and both functions return true, so the walk goes through to the last
  // line and its result needs no check.
  WalkBlocks(lines, block, [](const std::string&) { return true; });
  return lists;
}

}  // namespace programmer
