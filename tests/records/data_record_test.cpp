#include "records/data_record.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

// A definition with the given (kind, size, decimals) slots, named F1, F2, ...
DataFileDefinition Definition(std::initializer_list<FieldSlot> slots) {
  DataFileDefinition def = NewDataFileDefinition();
  int i = 1;
  // slot is a copy, so it can be named before it is stored in the definition.
  for (FieldSlot slot : slots) {
    slot.name = LString<15>::of("F" + std::to_string(i));
    def.field(i++) = slot;
  }
  return def;
}

FieldSlot Slot(char kind, int size, int decimals = 0) {
  FieldSlot s;
  s.kind = static_cast<uint8_t>(kind);
  s.size = static_cast<uint8_t>(size);
  s.decimals = static_cast<uint8_t>(decimals);
  return s;
}

}  // namespace

TEST(DataRecord, FieldBoundsFollowTheWidthsOfTheEarlierFields) {
  const DataFileDefinition def =
      Definition({Slot('A', 5), Slot('N', 7, 2), Slot('D', 8), Slot('A', 0), Slot('N', 3)});
  struct Case {
    int n;
    FieldSpan span;
    int width;
  } cases[] = {
      {1, {1, 5}, 5}, {2, {6, 15}, 10}, {3, {16, 23}, 8}, {4, {24, 23}, 0}, {5, {24, 26}, 3},
      {0, {0, 0}, 0}, {-3, {0, 0}, 0},  {101, {0, 0}, 0}, {6, {27, 26}, 0},  // an unused slot of a
                                                                             // new definition: size
                                                                             // 0
  };
  const FieldLayout layout = LayoutOf(def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(FieldBounds(def, c.n), c.span);
    EXPECT_EQ(layout(c.n), c.span);
    EXPECT_EQ(FieldBounds(def, c.n).Width(), c.width);
  }
}

TEST(DataRecord, FieldsOfADefinitionWiderThanTheRecordStayInsideIt) {
  DataFileDefinition def = NewDataFileDefinition();
  for (int i = 1; i <= 10; ++i) def.field(i) = Slot('A', 30);  // 300 characters
  EXPECT_EQ(FieldBounds(def, 7), (FieldSpan{181, 210}));
  // Seven fields of 30 end at 210, so the eighth would run to 240; it is cut at 238 and keeps 28
  // positions. Nothing is left for the ninth and tenth.
  EXPECT_EQ(FieldBounds(def, 8), (FieldSpan{211, 238}));
  EXPECT_EQ(FieldBounds(def, 9).Width(), 0);
  EXPECT_EQ(FieldBounds(def, 10).Width(), 0);
  DataRecord rec = NewRecord();
  PutFieldText(rec, FieldBounds(def, 8), std::string(30, 'X'));
  EXPECT_EQ(rec[239], ' ');
  EXPECT_EQ(FieldText(rec, FieldBounds(def, 8)), std::string(28, 'X'));
  EXPECT_EQ(FieldText(rec, FieldBounds(def, 10)), "");
}

TEST(DataRecord, NewRecordIsBlankWithLength238AndDeletionFillsTheText) {
  DataRecord rec = NewRecord();
  EXPECT_EQ(rec[0], 238);
  for (int k = 1; k < kDataRecordLength; ++k) ASSERT_EQ(rec[k], ' ') << k;
  EXPECT_FALSE(IsDeleted(rec));

  MarkDeleted(rec);
  EXPECT_TRUE(IsDeleted(rec));
  EXPECT_EQ(rec[0], 238);
  EXPECT_EQ(rec[239], ' ');
  // The marker fills all 238 text positions and leaves the length byte and the final blank alone.
  for (int k = 1; k <= kDataTextLength; ++k) ASSERT_EQ(rec[k], 0xFE) << k;

  // Only position 1 tells.
  DataRecord marked = NewRecord();
  marked[1] = 0xFE;
  EXPECT_TRUE(IsDeleted(marked));
  marked[1] = ' ';
  marked[2] = 0xFE;
  EXPECT_FALSE(IsDeleted(marked));
}

TEST(DataRecord, PutFieldTextWritesOnlyTheFieldsPositions) {
  const DataFileDefinition def = Definition({Slot('A', 4), Slot('A', 3), Slot('A', 4)});
  const FieldLayout f = LayoutOf(def);
  DataRecord rec = NewRecord();
  PutFieldText(rec, f(1), "AAAA");
  PutFieldText(rec, f(3), "CCCC");
  PutFieldText(rec, f(2), "BBBBBB");  // cut at the field's end
  EXPECT_EQ(FieldText(rec, f(1)) + FieldText(rec, f(2)) + FieldText(rec, f(3)), "AAAABBBCCCC");
  PutFieldText(rec, f(2), "x");  // the rest of the field stays
  EXPECT_EQ(FieldText(rec, f(2)), "xBB");
  PutFieldText(rec, f(0), "zzz");  // no field: nothing written
  EXPECT_EQ(rec[0], 238);
  EXPECT_EQ(FieldText(rec, f(0)), "");
}

TEST(DataRecord, TextsCompareByteByByteAndAPrefixIsSmaller) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"ABC", "ABC", 0},  {"AB", "ABC", -1},  {"ABC", "AB", 1},
      {" 10", " 20", -1}, {" 20", "100", -1}, {"Z", "\xFE", -1},
      {"", "", 0},        {"\x01", " ", -1},  {"a", "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const int r = CompareTexts(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(DataRecord, NumericTextsAsNumbers) {
  // clang-format off
  struct Case {
    const char* text;
    double number;
    int32_t fixed;
  } cases[] = {
      {"  12.50", 12.5, 1250},     {"   -3.25", -3.25, -325}, {"  35", 35, 35},
      {"0", 0, 0},                 {"", 0, 0},                {"     ", 0, 0},
      {"12 ", 0, 0},               {"1 2", 0, 0},             {"abc", 0, 0},
      {"  -", 0, 0},               {"  +7", 7, 7},            {"  1.", 0, 1},
      {"  .5", 0, 5},              {" 1e3", 1000, 0},         {"\xFE\xFE\xFE", 0, 0},
      {"999999999", 999999999, 999999999},
      {"9999999999", 9999999999.0, 0},  // beyond 32 bits as a fixed-point value
      {"-0.50", -0.5, -50},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_DOUBLE_EQ(NumberOfText(c.text), c.number);
    EXPECT_EQ(FixedOfText(c.text), c.fixed);
  }
}
