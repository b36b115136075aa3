#include "runner/maintenance_fields.h"

#include <gtest/gtest.h>

#include <string>

using namespace records;
using namespace runner;

namespace {

DataFileDefinition Layout(std::initializer_list<FieldSlot> slots) {
  DataFileDefinition def = NewDataFileDefinition();
  int i = 1;
  // Fields are numbered from 1 in the order given, which also fixes their positions, as each
  // begins where the one before it ends.
  for (const FieldSlot& s : slots) def.field(i++) = s;
  return def;
}

FieldSlot A(int size) { return {LString<15>::of("A"), 'A', static_cast<uint8_t>(size), 0}; }
FieldSlot N(int size, int decimals = 0) {
  return {LString<15>::of("N"), 'N', static_cast<uint8_t>(size), static_cast<uint8_t>(decimals)};
}
FieldSlot D() { return {LString<15>::of("D"), 'D', 8, 0}; }

DataRecord Make(const std::string& text) {
  DataRecord rec = NewRecord();
  PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return rec;
}

std::string Text(RecordView rec, int width) { return std::string(FieldView(rec, {1, width})); }

FieldSettings Settings(std::initializer_list<std::pair<int, int>> fields) {
  FieldSettings v{};
  for (auto [field, setting] : fields)
    v[static_cast<size_t>(field - 1)] = static_cast<int16_t>(setting);
  return v;
}

}  // namespace

TEST(MaintenanceFields, AddDataToEofCutsEachFieldToItsTarget) {
  struct Case {
    const char* what;
    FieldSlot from;
    std::string text;
    FieldSlot to;
    std::string copied;
  } cases[] = {
      {"alphanumeric into a narrower field: its first characters", A(10), "ABCDEFGHIJ", A(6),
       "ABCDEF"},
      {"alphanumeric into a wider field: left-aligned", A(3), "ABC", A(6), "ABC   "},
      {"numeric into a narrower field: its last characters", N(5, 2), "12345.67", N(5), "45.67"},
      {"numeric into a wider field: right-aligned", N(3), "123", N(6), "   123"},
      {"a date is not alphanumeric: right-aligned", D(), "03-05-87", A(10), "  03-05-87"},
      {"a date into a shorter field keeps its end", D(), "03-05-87", A(5), "05-87"},
      {"into a field of no width: nothing", A(4), "ABCD", A(0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The field is the second of its file and goes to the second field of the "to" file, after
    // a field of 4 on both sides.
    const DataFileDefinition from = Layout({A(4), c.from});
    const DataFileDefinition to = Layout({A(4), c.to, A(2)});
    const auto fields = WorkingFields(from, Settings({{2, 2}}), &to);
    ASSERT_EQ(fields.size(), 1u);
    const DataRecord out = MappedRecord(Make("XXXX" + c.text), fields);
    const int width = 4 + FieldWidth(to, 2) + 2;
    EXPECT_EQ(Text(out, width), "    " + c.copied + "  ");
    EXPECT_EQ(out[0], kDataTextLength);
    EXPECT_EQ(
        Text(out, kDataTextLength),
        std::string(4, ' ') + c.copied + std::string(kDataTextLength - 4 - c.copied.size(), ' '));
  }
}

TEST(MaintenanceFields, AddDataToEofMapsFieldsAnywhereAndSkipsWhatIsNoField) {
  const DataFileDefinition from = Layout({A(3), N(2), A(2)});
  const DataFileDefinition to = Layout({N(2), A(3)});
  // Field 1 to 2, field 2 to 1, field 3 to field 7 (no field there).
  const auto fields = WorkingFields(from, Settings({{1, 2}, {2, 1}, {3, 7}}), &to);
  // 12 lands in positions 1 to 2 and ABC in 3 to 5, while XY goes nowhere because the target has
  // no field 7.
  const DataRecord out = MappedRecord(Make("ABC12XY"), fields);
  EXPECT_EQ(Text(out, 7), "12ABC  ");
}

TEST(MaintenanceFields, TheFieldsStopAtTheFirstFieldOfKindC) {
  DataFileDefinition def = Layout({A(2), A(2), A(2)});
  // Field 3 has a setting too, but it lies behind the field of this kind, so only field 1 is left.
  def.field(2).kind = kNewFieldKind;
  const auto fields = WorkingFields(def, Settings({{1, 1}, {3, 1}}));
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].field, 1);
}

TEST(MaintenanceFields, ClearBlanksFieldsAndDeletesARecordLeftBlank) {
  const DataFileDefinition def = Layout({A(3), N(3), A(2)});
  struct Case {
    std::string text;
    FieldSettings settings;
    std::string after;
    bool deleted;
  } cases[] = {
      {"ABC123XY", Settings({{2, 1}}), "ABC   XY", false},
      // Only setting 1 clears.
      {"ABC123XY", Settings({{1, 2}, {3, 1}}), "ABC123  ", false},
      {"ABC123XY", Settings({{1, 1}, {2, 1}, {3, 1}}), "\xFE       ", true},
      // Text outside the fields keeps the record.
      {"ABC123XY!", Settings({{1, 1}, {2, 1}, {3, 1}}), "        !", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataRecord rec = Make(c.text);
    // The result tells whether the record was deleted, which puts the byte FE in its first
    // position. The fields cover 3 + 3 + 2 = 8 characters, so the exclamation mark at position 9
    // is outside them.
    EXPECT_EQ(ClearFields(rec, WorkingFields(def, c.settings)), c.deleted);
    EXPECT_EQ(Text(rec, static_cast<int>(c.after.size())), c.after);
    EXPECT_EQ(IsDeleted(rec), c.deleted);
  }
}
