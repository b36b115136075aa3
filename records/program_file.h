// The programs file PLORVEN and the program files of LVPROG, read back by LVRUN.
//
// PLORVEN: one 52-byte record per program, in the order the programs were added.
//   offset  size  field
//        0    41  description, LSTRING(40)
//       41     1  pad
//       42     9  program name, LSTRING(8)
//       51     1  pad
//
// A program file (the program name up to its first blank, + ".DAT") is a file of 256-byte
// records, each one text line: byte 0 the length n (0..254), bytes 1..n the line, blanks up to
// byte 254, byte 255 zero. Positions in a line count from 1 (position p is byte p of the record).
// The lines come in blocks, always in this order:
//   "0"     header: description (2..41), "1" (42), the 11 printer codes in 5 positions each
//           (43..97), the company name with its own length (98..)
//   "2001"  8 lines per data file: name (5..24), field names 1..15 (25..249), file number in
//           4 digits (250..253); names 16..90, fifteen a line (5..229); names 91..100 (5..154)
//           and the 100 kinds (155..254); the 100 sizes (5..104) and decimals (105..204), c-33
//   "3001"  3 lines per screen: file index (5), name (6..25), entered-by field (26), help field
//           (27), "1" LINE / "0" FORM (28), column and row of each field (29..228); formula
//           operand 1 and operator of each field (5..204); operand 2 and calculation order
//   "4001"  2 lines per report: file index (5), name (6..25), selection fields (26..28), sort
//           fields (29..30), "1" LINE / "0" FORM (31), lines per page (32), the columns
//           (33..132) and rows (133..232) of the fields; heading (5..44), the include-total
//           (45..144) and include-name (145..244) flags
//   "5001"  1 line per chart: file index (5), name (6..25), heading (26..65), X axis field (66),
//           Y axis field (67), the chart byte (68)
//   "6001"  1 line per item: its eight integers (5..12) and 100 field settings (13..112)
// Field names take 15 positions each, names 20, headings and descriptions 40 (blank-padded).
// A c-33 character stands for a small integer v as the character v + 33 (low byte): a blank is
// -1 and "!" is 0, so only 0..222 can be carried.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/lstring.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

namespace records {

constexpr const char* kProgramsFileName = "PLORVEN";
constexpr int kProgramRecordLength = 52;
constexpr int kProgramLineLength = 256;
constexpr int kMaxLineLength = 254;
constexpr int kMaxItems = 15;
constexpr int kMaxC33 = 222;

// The PLORVEN record.
struct ProgramRecord {
  LString<40> description;
  uint8_t pad41 = 0;
  LString<8> name;
  uint8_t pad51 = 0;
  bool operator==(const ProgramRecord&) const = default;
};

ProgramRecord DecodeProgramRecord(ByteView bytes);
Bytes EncodeProgramRecord(const ProgramRecord& record);

// The program file of a stored program name: its characters up to the first blank + ".DAT".
std::string ProgramFileName(const LString<8>& name);

// Item kinds and maintenance operations.
constexpr int16_t kScreenItem = 3;
constexpr int16_t kReportItem = 4;
constexpr int16_t kChartItem = 5;
constexpr int16_t kMaintenanceItem = 6;
constexpr int16_t kSortFile = 1;
constexpr int16_t kClearData = 2;
constexpr int16_t kAddDataToEof = 3;
constexpr int16_t kCompressData = 4;

// An item of a program: in memory its definition number and file indexes are record numbers of
// the definition files, in the program file positions among the program's blocks.
struct ProgramItem {
  int16_t kind = 0;  // kScreenItem..kMaintenanceItem; 0 is an empty line of the editor
  int16_t definition = 0;
  int16_t fileIndex = 0;
  int16_t secondFile = 0;  // add data to EOF: the file that receives the records
  int16_t operation = 0;   // screen: transaction type 0..4; maintenance: kSortFile..
  int16_t reserved = 0;
  int16_t firstSort = 0;
  int16_t secondSort = 0;
  std::array<int16_t, kMaxFields> settings{};  // field i at index i - 1
  bool operator==(const ProgramItem&) const = default;
};

inline bool IsItemKind(int kind) { return kind >= kScreenItem && kind <= kMaintenanceItem; }

// The c-33 character of v, and the value of a c-33 character.
inline char C33(int v) { return static_cast<char>(static_cast<uint8_t>(v + 33)); }
inline int FromC33(uint8_t c) { return static_cast<int>(c) - 33; }

// A line as its 256-byte record; a line longer than 254 characters is cut.
Bytes LineRecord(const std::string& line);
// The 255 positions of a record of any length (missing bytes read as blanks): position p is
// character p - 1 of the result, whatever the length byte says.
std::string LinePositions(ByteView record);

// Writing the blocks.
std::string HeaderLine(const LString<40>& description, const SettingsRecord& settings);
std::array<std::string, 8> FileBlock(const DataFileDefinition& file);
std::array<std::string, 3> ScreenBlock(const ScreenDefinition& screen, int fileIndex);
std::array<std::string, 2> ReportBlock(const ReportDefinition& report, int fileIndex);
std::string ChartLine(const ChartDefinition& chart, int fileIndex);
std::string ItemLine(const ProgramItem& item);

// Reading them back (lines as LinePositions gives them).
// The name a block's first line carries: positions 5..24 for a file, 6..25 for the others.
LString<20> BlockName(const std::string& firstLine);
ProgramItem DecodeItemLine(const std::string& line);

// The number of lines of a block by its first character ('2'..'5'), 1 for any other line.
int BlockLength(char kind);

}  // namespace records
