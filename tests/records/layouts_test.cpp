// Each layout writes every field at its offset; decoding those bytes gives the record back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/lstring.h"
#include "records/program_item.h"
#include "records/program_record.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

using namespace records;

namespace {

struct At {
  int offset;
  int expected;
};

// Only the listed offsets are compared; the round trip in each test covers the rest. The length
// check comes first so that a record that is too short fails instead of being read past its end.
void ExpectBytes(const Bytes& bytes, const std::vector<At>& rows) {
  for (const At& row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.offset));
    ASSERT_LT(row.offset, static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes[static_cast<size_t>(row.offset)], row.expected);
  }
}

}  // namespace

TEST(LString, KeepsCharactersBeyondTheLengthAndClampsOnRead) {
  // One length byte and five characters; the stored length 9 is cut to 5 on reading.
  const uint8_t raw[6] = {9, 'A', 'B', 'C', 'D', 'E'};  // length above capacity
  LString<5> s = LString<5>::read(raw);
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.text(), "ABCDE");

  // Only the first two characters and the length change; C, D and E stay in the buffer and are
  // written out below.
  s.set("xy");
  EXPECT_EQ(s.text(), "xy");
  uint8_t out[6] = {};
  s.write(out);
  // The escape ends at x, which is not a hexadecimal digit, so the literal is the byte 2 followed
  // by xyCDE.
  EXPECT_EQ(std::string(out, out + 6), std::string("\x02xyCDE"));

  s.set("1234567");  // cut to the capacity
  EXPECT_EQ(s.text(), "12345");
  EXPECT_FALSE(SameText(LString<5>::of("AB"), LString<5>::of("ab")));
  EXPECT_FALSE(SameText(LString<5>::of("AB"), LString<5>::of("AB ")));
  // Setting AB over ABZZZ leaves ZZZ behind the length, which gives two equal texts with different
  // buffers.
  LString<5> other = LString<5>::of("ABZZZ");
  other.set("AB");
  EXPECT_TRUE(SameText(LString<5>::of("AB"), other));  // positions beyond the length don't count
}

TEST(Layouts, DataFileDefinitionFieldsAtTheirOffsets) {
  DataFileDefinition d = NewDataFileDefinition();
  // Numbers are stored low byte first: 0x34 at offset 0, 0x12 at offset 1.
  d.fileNumber = 0x1234;
  d.name.set("AB");
  d.reserved = 0x77;
  d.field(1) = {LString<15>::of("X"), 'A', 10, 0};
  // Fields count from 1, so 1 and 100 are the two ends of each per-field table.
  d.field(100) = {LString<15>::of("Z"), 'N', 5, 2};
  d.usageCount = -2;
  const Bytes b = EncodeDataFileDefinition(d);
  ASSERT_EQ(b.size(), 1926u);
  // clang-format off
  ExpectBytes(b, {{0, 0x34}, {1, 0x12}, {2, 2}, {3, 'A'}, {4, 'B'}, {23, 0x77},
                  {24, 1}, {25, 'X'}, {8 + 16 * 2, 0},  // field 2 empty
                  {8 + 16 * 100, 1}, {9 + 16 * 100, 'Z'},
                  {1624, 'A'}, {1625, 'C'}, {1723, 'N'},
                  {1724, 10}, {1823, 5}, {1824, 0}, {1923, 2},
                  {1924, 0xFE}, {1925, 0xFF}});
  // clang-format on
  EXPECT_EQ(DecodeDataFileDefinition(b), d);
}

TEST(Layouts, ReportFieldsAtTheirOffsets) {
  ReportDefinition d = NewReport();
  d.reserved0 = 0x0102;
  d.name.set("R");
  d.heading.set("HEAD");
  d.selectionFields = {3, 0, 7};
  d.sortFields = {0, 9};
  d.listingType = kListingForm;
  d.linesPerPage = 66;
  d.dataFileName.set("FILE");
  d.columns[0] = 999;   // field 1
  d.rows[99] = 0x0203;  // field 100
  d.includeTotal[0] = 1;
  d.includeName[99] = 1;
  d.usageCount = 4;
  const Bytes b = EncodeReport(d);
  ASSERT_EQ(b.size(), 898u);
  // clang-format off
  ExpectBytes(b, {{0, 2}, {1, 1}, {2, 1}, {3, 'R'}, {24, 4}, {25, 'H'},
                  {66, 3}, {67, 0}, {68, 7}, {70, 0}, {71, 9}, {72, 0}, {73, 66},
                  {74, 4}, {75, 'F'}, {96, 999 & 0xFF}, {97, 999 >> 8},
                  {294 + 200, 3}, {295 + 200, 2}, {496, 1}, {694 + 200, 1}, {896, 4}, {897, 0}});
  // clang-format on
  EXPECT_EQ(DecodeReport(b), d);
}

TEST(Layouts, ScreenFieldsAtTheirOffsets) {
  ScreenDefinition d = NewScreen();
  d.name.set("S");
  d.dataFileName.set("FILE");
  d.enteredBy = 2;
  d.columns[0] = 10;
  d.rows[99] = 21;
  d.operand1[0] = 3;
  d.operation[0] = 4;
  d.operand2[0] = 5;
  d.calculationOrder[99] = 9;
  d.usageCount = 0x0105;
  d.helpField = 6;
  d.screenType = kScreenForm;
  // This is the last byte of the record, so it shows that the reserved bytes are kept and reach
  // right to the end.
  d.reserved650[19] = 0xAA;
  const Bytes b = EncodeScreen(d);
  ASSERT_EQ(b.size(), 670u);
  // clang-format off
  ExpectBytes(b, {{0, 1}, {1, 'S'}, {22, 4}, {23, 'F'}, {44, 2}, {46, 10}, {245, 21},
                  {246, 3}, {346, 4}, {446, 5}, {645, 9}, {646, 5}, {647, 1},
                  {648, 6}, {649, 0}, {650, 0}, {669, 0xAA}});
  // clang-format on
  EXPECT_EQ(DecodeScreen(b), d);
}

TEST(Layouts, ChartFieldsAtTheirOffsets) {
  ChartDefinition d = NewChart();
  d.name.set("C");
  d.dataFileName.set("FILE");
  d.heading.set("SALES");
  d.xField = 3;
  d.yField = 4;
  d.usageCount = 2;
  d.reserved91 = 0x55;
  const Bytes b = EncodeChart(d);
  ASSERT_EQ(b.size(), 92u);
  // clang-format off
  ExpectBytes(b, {{0, 1}, {1, 'C'}, {22, 4}, {23, 'F'}, {44, 5}, {45, 'S'}, {86, 3},
                  {87, 4}, {88, 2}, {89, 0}, {90, 1}, {91, 0x55}});
  // clang-format on
  EXPECT_EQ(DecodeChart(b), d);
}

TEST(Layouts, ProgramRecordAndItemFieldsAtTheirOffsets) {
  ProgramRecord p;
  p.description.set("SALES LEDGER");
  p.name.set("SALES   ");
  p.pad41 = 0x41;
  const Bytes b = EncodeProgramRecord(p);
  ASSERT_EQ(b.size(), 52u);
  ExpectBytes(b, {{0, 12}, {1, 'S'}, {41, 0x41}, {42, 8}, {43, 'S'}, {50, ' '}, {51, 0}});
  EXPECT_EQ(DecodeProgramRecord(b), p);

  ProgramItem item;
  item.kind = kMaintenanceItem;
  item.definition = 2;
  item.fileIndex = 3;
  item.secondFile = 4;
  item.operation = kAddDataToEof;
  item.sortField1 = 7;
  item.sortField2 = 0x0102;
  item.settings[0] = 5;
  item.settings[99] = -1;
  const Bytes i = EncodeRecord(item);
  ASSERT_EQ(i.size(), 218u);
  ExpectBytes(i, {{0, 6},
                  {2, 2},
                  {4, 3},
                  {6, 4},
                  {8, 3},
                  {10, 0},
                  {12, 7},
                  {14, 2},
                  {15, 1},
                  {16, 5},
                  {214, 0xFF},
                  {215, 0xFF},
                  {216, 0}});
  EXPECT_EQ(DecodeRecord<ProgramItem>(i), item);
}

TEST(Layouts, NewDefinitionTemplates) {
  const Bytes data = EncodeDataFileDefinition(NewDataFileDefinition());
  for (int i = 1; i <= 100; ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    EXPECT_EQ(data[static_cast<size_t>(1623 + i)], 'C');
    EXPECT_EQ(data[static_cast<size_t>(8 + 16 * i)], 0);
  }
  // Apart from the kinds, the new definition is all zero bytes.
  Bytes rest = data;
  // The kinds have been checked, so they are cleared to let one comparison cover all the other
  // bytes.
  for (int i = 1624; i < 1724; ++i) rest[static_cast<size_t>(i)] = 0;
  EXPECT_EQ(rest, Bytes(1926, 0));

  Bytes report = EncodeReport(NewReport());
  EXPECT_EQ(report[72], kListingLine);
  report[72] = 0;
  EXPECT_EQ(report, Bytes(898, 0));

  Bytes screen = EncodeScreen(NewScreen());
  EXPECT_EQ(screen[649], kScreenLine);
  screen[649] = 0;
  EXPECT_EQ(screen, Bytes(670, 0));

  Bytes chart = EncodeChart(NewChart());
  EXPECT_EQ(chart[90], 1);
  chart[90] = 0;
  EXPECT_EQ(chart, Bytes(92, 0));

  const FieldSlot removed = RemovedFieldSlot();
  // A removed slot has a blank kind where a slot of a new definition has C; both have an empty
  // name.
  EXPECT_EQ(removed.kind, ' ');
  EXPECT_EQ(removed.name.length, 0);
}

TEST(DataFileDefinition, FieldAndRecordWidths) {
  DataFileDefinition d = NewDataFileDefinition();
  d.field(1) = {LString<15>::of("NAME"), 'A', 10, 0};
  d.field(2) = {LString<15>::of("AMOUNT"), 'N', 5, 2};
  d.field(3) = {LString<15>::of("WHEN"), 'D', 8, 0};
  EXPECT_EQ(FieldWidth(d, 1), 10);
  // A size of 5 with 2 decimals takes one position more than their sum: 5 + 1 + 2 = 8.
  EXPECT_EQ(FieldWidth(d, 2), 8);
  EXPECT_EQ(FieldWidth(d, 3), 8);
  // Field numbers outside 1 to 100 have width 0 instead of being looked up.
  EXPECT_EQ(FieldWidth(d, 0), 0);
  EXPECT_EQ(FieldWidth(d, 101), 0);
  // 10 + 8 + 8 = 26; the untouched slots have size 0 and add nothing.
  EXPECT_EQ(RecordWidth(d), 26);
  // Unnamed slots still count: they are part of the data record's layout.
  d.field(50).size = 4;
  EXPECT_EQ(RecordWidth(d), 30);
}

// Counting stops at the first name of length zero. A name of three blanks has length 3, so it does
// not stop the count.
TEST(DataFileDefinition, FieldCountIsTheLeadingNamedSlots) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // slots 1.. (the rest empty)
    int expected;
  } cases[] = {
      {"none", {}, 0},
      {"packed", {"A", "B", "C"}, 3},
      {"gap stops the count", {"A", "", "C"}, 1},
      {"blank-only name counts as named", {"A", "   ", "C"}, 3},
      {"first empty", {"", "B"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFileDefinition d = NewDataFileDefinition();
    // fields is indexed from 0, so names[0] goes to slot 1, the one field(1) returns.
    for (size_t i = 0; i < c.names.size(); ++i) d.fields[i].name.set(c.names[i]);
    EXPECT_EQ(FieldCount(d), c.expected);
  }
  // With no empty slot to stop at, the count has to end at the table's size.
  DataFileDefinition full = NewDataFileDefinition();
  for (FieldSlot& f : full.fields) f.name.set("F");
  EXPECT_EQ(FieldCount(full), 100);
}

TEST(DataFileDefinition, DataFileName) {
  EXPECT_EQ(DataFileName(1000), "D1000");
  EXPECT_EQ(DataFileName(9898), "D9898");
  // Short numbers are padded with zeros to four digits.
  EXPECT_EQ(DataFileName(42), "D0042");
}

TEST(Layouts, SingleFieldsReadAndWrittenInPlace) {
  DataFileDefinition d = NewDataFileDefinition();
  d.fileNumber = 1234;
  d.name.set("ORDERS");
  d.usageCount = 3;
  Bytes b = EncodeDataFileDefinition(d);
  EXPECT_EQ(ReadField<&DataFileDefinition::fileNumber>(b), 1234);
  EXPECT_EQ(ReadField<&DataFileDefinition::name>(b).text(), "ORDERS");
  EXPECT_EQ(ReadField<&DataFileDefinition::usageCount>(b), 3);
  // The usage count takes bytes 1924 and 1925, and only the first is present. The missing high
  // byte reads as zero, giving 255 and not -1.
  EXPECT_EQ(ReadField<&DataFileDefinition::usageCount>(Bytes(1925, 0xFF)), 0x00FF);  // cut short

  WriteField<&DataFileDefinition::usageCount>(b, int16_t{-1});
  d.usageCount = -1;
  EXPECT_EQ(b, EncodeDataFileDefinition(d));
  Bytes empty;
  // Writing to an empty buffer first extends it with zero bytes to the full record length.
  WriteField<&DataFileDefinition::usageCount>(empty, int16_t{5});
  ASSERT_EQ(empty.size(), 1926u);
  EXPECT_EQ(empty[1924], 5);
  EXPECT_EQ(OffsetOf<&ScreenDefinition::helpField>(), 648);
}
