// The program file (program_name.h names it): a self-contained copy of everything a program needs
// to run, written by LVPROG's save and read back by its load and by the runner's compile. Its
// 256-byte records each hold one line (line_layout.h), in blocks, always in this order:
//
//   header line   "0", the description (positions 2..41), "1", the 11 printer codes in 5
//                 positions each (43..97), the company name with its own length (from 98)
//   file blocks   8 lines each, from the FLORVEN record of each data file the program uses
//   screen blocks 3 lines each, from QLORVEN records
//   report blocks 2 lines each, from RLORVEN records
//   chart blocks  1 line each, from GLORVEN records
//   item lines    1 line each
//
// Every line of a block begins with its block code ("2001", "3001", "4001", "5001", "6001");
// screen, report and chart blocks name their data file by its position among the file blocks
// (c-33, position 5), and item lines refer to blocks by their positions. Where each field of a
// record goes is the table of places of its block in program_file.cpp.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/field_list.h"
#include "records/program_item.h"
#include "records/program_record.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

namespace records {

// What a program file can hold: a program of 15 items uses at most 30 data files and 15 each of
// screens, reports and charts.
constexpr int kMaxProgramFiles = 2 * kMaxProgramItems;
constexpr int kMaxProgramBlocks = kMaxProgramItems;

// What the header line carries: the program's description and, from SLORVEN, the printer codes
// and the company name. Held in memory only; the layout lets the header line be read and written
// by the same places as the blocks.
struct ProgramHeader {
  LString<40> description;
  std::array<LString<5>, kPrinterCodeCount> printerCodes{};
  LString<30> companyName;

  bool operator==(const ProgramHeader&) const = default;
};

template <>
struct RecordLayout<ProgramHeader> {
  using R = ProgramHeader;
  static constexpr int kLength = 138;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::description>(0),
      Field<&R::printerCodes>(41),
      Field<&R::companyName>(107),
  };
};
static_assert(CoversEveryByteOnce<ProgramHeader>());

ProgramHeader HeaderOf(const ProgramRecord& program, const SettingsRecord& settings);

// The runner's use of the header: its printer codes and company name in a copy of the settings.
// Read back, a code has the blanks that pad it to 5 positions taken off again and the company name
// has the length it was written with (a code that itself ends in a blank cannot be told from its
// padding, and loses that blank).
void ApplyHeader(const ProgramHeader& header, SettingsRecord& settings);

// A screen, report or chart block: the definition and the position of its data file's block
// (1-based; 0 when the save found no block for it).
struct ScreenBlock {
  int fileIndex = 0;
  ScreenDefinition screen;
  bool operator==(const ScreenBlock&) const = default;
};
struct ReportBlock {
  int fileIndex = 0;
  ReportDefinition report;
  bool operator==(const ReportBlock&) const = default;
};
struct ChartBlock {
  int fileIndex = 0;
  ChartDefinition chart;
  bool operator==(const ChartBlock&) const = default;
};

// A program file's contents, block by block. Read back, each definition holds what its lines
// carry: every field but the reserved bytes and the usage count (which read as 0); a screen's,
// report's or chart's data file name is that of the file block it names. Texts written in full
// width come back as they went; a text of blanks only comes back empty.
struct ProgramContents {
  std::optional<ProgramHeader> header;
  std::vector<DataFileDefinition> files;
  std::vector<ScreenBlock> screens;
  std::vector<ReportBlock> reports;
  std::vector<ChartBlock> charts;
  std::vector<ProgramItem> items;  // kinds 3..6 only; definitions and files by block position
  // Read back only: the file held more blocks or items than a program can; those beyond the
  // limits above were not kept.
  bool overflow = false;
  // Read back only: the file ended inside a block or inside a line, as a file cut short does.
  bool cutShort = false;

  bool operator==(const ProgramContents&) const = default;
};

// The lines of the file, in the order above; the header line only when there is a header.
std::vector<std::string> ProgramLines(const ProgramContents& contents);

// Reads lines of any content, in any order: the first character of a line chooses ("0" the
// header, "2" to "5" a block of 8, 3, 2 or 1 lines whose further lines are taken as they come,
// "6" an item line; anything else is passed over). A block cut short by the end of the file takes
// the last line again for its missing lines. Item lines of a kind outside 3..6 are dropped.
class ProgramLineReader {
 public:
  void Feed(std::string line);
  ProgramContents Finish();

 private:
  void TakeBlock();

  ProgramContents contents_;
  std::vector<std::string> block_;
  size_t blockLines_ = 0;  // lines the block being read takes, 0 between blocks
  std::string last_;
};

ProgramContents ParseProgramLines(const std::vector<std::string>& lines);

// Makes the program file hold exactly these contents, atomically through fileName + ".NEW": on
// disk it is at every instant the old or the new complete file.
bool WriteProgramFile(const std::string& fileName, const ProgramContents& contents);

// The contents of a program file, read record by record; nothing when it cannot be opened (a
// missing file included) or a read fails.
std::optional<ProgramContents> ReadProgramFile(const std::string& fileName);

// Deletes a program file; true when it is gone (or was never there).
bool RemoveProgramFile(const std::string& fileName);

// False when a value of the report's block cannot be carried by its one c-33 character (a column
// or row above 222, which the report designer allows): the program file would hold another value.
bool ReportFitsProgramFile(const ReportDefinition& report);

}  // namespace records
