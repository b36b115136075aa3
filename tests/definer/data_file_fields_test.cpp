// The field rules of the data file editor, apart from its screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "definer/data_file_fields.h"
#include "records/data_file_definition.h"

namespace definer {
namespace {

using records::DataFileDefinition;
using records::FieldSlot;

// Builds a slot for the tests. The numbers are narrowed to one byte each, so a size or decimals
// above 255 would wrap round; 255 is the largest a case can ask for.
FieldSlot Slot(const std::string& name, char kind, int size, int decimals = 0) {
  FieldSlot f;
  f.name = records::LString<15>::of(name);
  f.kind = static_cast<uint8_t>(kind);
  f.size = static_cast<uint8_t>(size);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

// Overlays the given slots on a new definition and leaves the remaining ones as new. fields counts
// from 0 and field() from 1, so slots[0] is what the tests call field 1.
DataFileDefinition With(const std::vector<FieldSlot>& slots) {
  DataFileDefinition def = records::NewDataFileDefinition();
  for (size_t i = 0; i < slots.size(); ++i) def.fields[i] = slots[i];
  return def;
}

std::vector<std::string> Names(const DataFileDefinition& def, int upTo) {
  std::vector<std::string> names;
  for (int i = 1; i <= upTo; ++i) names.push_back(def.field(i).name.text());
  return names;
}

// A numeric pattern has one N for each place, with the point and the decimals only when there are
// some: 5 and 2 give NNNNN.NN, 0 and 3 give .NNN. A date shows the same pattern whatever its size
// says, and 255 letters are cut to kPatternWidth.
TEST(SizeAndKindPattern, ShowsKindSizeAndDecimalsWithinTheColumn) {
  struct Case {
    FieldSlot slot;
    std::string pattern;
  };
  const Case cases[] = {
      {Slot("A", 'A', 10), "AAAAAAAAAA"},
      {Slot("N", 'N', 5, 2), "NNNNN.NN"},
      {Slot("N", 'N', 0, 3), ".NNN"},
      {Slot("D", 'D', 8), "MM-DD-YY"},
      {Slot("D", 'D', 200, 9), "MM-DD-YY"},
      {Slot("C", 'C', 0), ""},
      {Slot("", ' ', 0), ""},
      {Slot("X", 'A', 255, 255), std::string(kPatternWidth, 'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(SizeAndKindPattern(c.slot), c.pattern);
  }
}

TEST(RemoveField, MovesLaterNamedFieldsUpAndEmptiesWhatTheyLeave) {
  // A gap at slot 4 and a field after it: the named ones close up from the removed slot on.
  DataFileDefinition def = With({Slot("ONE", 'A', 1), Slot("TWO", 'N', 4, 1), Slot("THREE", 'D', 8),
                                 Slot("", 'C', 0), Slot("FIVE", 'A', 5)});
  // THREE moves from slot 3 to 2 and FIVE from slot 5 to 3, past the unnamed slot 4. Only slot 5
  // ends up vacated and gets the removed-slot value; slot 4 keeps its kind C.
  RemoveField(def, 2);
  EXPECT_EQ(Names(def, 5), (std::vector<std::string>{"ONE", "THREE", "FIVE", "", ""}));
  EXPECT_EQ(def.field(2), Slot("THREE", 'D', 8));
  EXPECT_EQ(def.field(3), Slot("FIVE", 'A', 5));
  EXPECT_EQ(def.field(4), Slot("", 'C', 0));  // never named, never left: untouched
  EXPECT_EQ(def.field(5), records::RemovedFieldSlot());
  EXPECT_EQ(records::FieldCount(def), 3);

  // With no named field behind the removed one nothing moves, and the slot itself is emptied.
  DataFileDefinition last = With({Slot("ONE", 'A', 1), Slot("TWO", 'A', 2)});
  RemoveField(last, 2);
  EXPECT_EQ(last.field(2), records::RemovedFieldSlot());
  EXPECT_EQ(last.field(1), Slot("ONE", 'A', 1));
}

// Names stand in slots 1 and 3. Typing on slots 1 to 3 keeps the slot typed on, the gap at 2
// included; typing beyond the last name, on 4 or on 100, goes to the gap at 2.
TEST(SlotForNewName, NewFieldsCloseUpBehindTheLastNamedOne) {
  const DataFileDefinition def =
      With({Slot("ONE", 'A', 1), Slot("", ' ', 0), Slot("THREE", 'A', 3)});
  struct Case {
    int typedOn, goesTo;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 2}, Case{100, 2}}) {
    SCOPED_TRACE(c.typedOn);
    EXPECT_EQ(SlotForNewName(def, c.typedOn), c.goesTo);
  }
}

// Trailing blanks and case both count in the comparison, so CODE without its padding is another
// name. An empty name is not taken, or a slot could not be left unnamed beside others.
TEST(FieldNameTaken, ComparesExactlyAndIgnoresTheSlotItself) {
  const DataFileDefinition def = With({Slot("CODE           ", 'A', 1), Slot("NAME", 'A', 1)});
  struct Case {
    int slot;
    const char* name;
    bool taken;
  };
  for (const Case& c : {Case{3, "CODE           ", true}, Case{1, "CODE           ", false},
                        Case{3, "Code           ", false}, Case{3, "CODE", false},
                        Case{3, "NAME", true}, Case{3, "", false}}) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + c.name);
    EXPECT_EQ(FieldNameTaken(def, c.slot, records::LString<15>::of(c.name)), c.taken);
  }
}

// Slot 1 may keep CODE although slot 2 has it too, because the name does not change; otherwise
// such a record could not be passed through the editor. Slot 3 changing from NAME to CODE is
// refused.
TEST(FieldNameRefused, OnlyANameThatChangesIsChecked) {
  // Slots 1 and 2 share a name, as a damaged record may.
  const DataFileDefinition def =
      With({Slot("CODE", 'A', 1), Slot("CODE", 'A', 1), Slot("NAME", 'A', 1)});
  struct Case {
    int slot;
    const char* name;
    bool refused;
  };
  for (const Case& c : {Case{1, "CODE", false}, Case{3, "CODE", true}, Case{3, "NAME", false},
                        Case{4, "NAME", true}, Case{4, "name", false}}) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + c.name);
    EXPECT_EQ(FieldNameRefused(def, c.slot, records::LString<15>::of(c.name)), c.refused);
  }
}

// The slot's new width replaces its old one in the total: seven fields of 30 make 210, so slot 8
// may take 28 (238) but not 29 (239), while slot 7 set to 30 again stays at 210. For N the whole
// digits and decimals count together: 7.2 and 0.9 have nine and pass, 7.3 has ten and is refused.
TEST(SizeRefused, KindLimitsAndTheRecordWidth) {
  std::vector<FieldSlot> seven(7, Slot("F", 'A', 30));
  const DataFileDefinition wide = With(seven);  // 210 wide
  const DataFileDefinition small = With({Slot("F", 'A', 30), Slot("G", 'N', 7)});
  struct Case {
    const char* what;
    // A reference, yet the last case can pass a temporary: brace initialisation of the aggregate
    // extends its life to that of the array. Building a Case through a constructor or with
    // parentheses would leave it dangling.
    const DataFileDefinition& def;
    int slot;
    char kind;
    int size, decimals;
    bool refused;
  };
  const Case cases[] = {
      {"A 28 fills 238", wide, 8, 'A', 28, 0, false},
      {"A 29 passes 238", wide, 8, 'A', 29, 0, true},
      {"a field itself may stay 30", wide, 7, 'A', 30, 0, false},
      {"A over 30", small, 3, 'A', 31, 0, true},
      {"N 7.2", small, 2, 'N', 7, 2, false},
      {"N 7.3", small, 2, 'N', 7, 3, true},
      {"N 10 digits", small, 2, 'N', 10, 0, true},
      {"N 0.9", small, 2, 'N', 0, 9, false},
      {"D with room", wide, 8, 'D', 8, 0, false},
      {"N 9.0 after 210 + 20",
       With({Slot("A", 'A', 30), Slot("B", 'A', 30), Slot("C", 'A', 30), Slot("D", 'A', 30),
             Slot("E", 'A', 30), Slot("F", 'A', 30), Slot("G", 'A', 30), Slot("H", 'A', 20)}),
       9, 'N', 9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SizeRefused(c.def, c.slot, static_cast<uint8_t>(c.kind), c.size, c.decimals),
              c.refused);
  }

  // A date needs 8 places: refused when only 7 are left.
  DataFileDefinition full = wide;
  // 210 + 21 = 231 leaves 7 places: an A of 7 just fits, a date of 8 does not.
  full.field(8) = Slot("H", 'A', 21);
  EXPECT_TRUE(SizeRefused(full, 9, 'D', 8, 0));
  EXPECT_FALSE(SizeRefused(full, 9, 'A', 7, 0));

  // A damaged record wider than 238 may shrink a field but not grow one.
  DataFileDefinition damaged = With({Slot("A", 'C', 250), Slot("B", 'C', 250)});
  // The record is 500 wide. Slot 1 going from 250 to 10 still leaves 260, over the limit, but is
  // accepted because the record gets narrower; one more place in slot 3 is refused.
  EXPECT_FALSE(SizeRefused(damaged, 1, 'A', 10, 0));
  EXPECT_TRUE(SizeRefused(damaged, 3, 'A', 1, 0));
}

// Kind limits apply to named slots only, so an unnamed A 31 passes, but the total width counts
// unnamed ones too.
TEST(DefinitionProblem, NamesTheBrokenRule) {
  struct Case {
    const char* what;
    DataFileDefinition def;
    std::optional<std::string> problem;
  };
  std::vector<FieldSlot> full;
  // The names differ so that the width cases cannot trip over the duplicate rule: 7 x 30 + 28 =
  // 238.
  for (int i = 1; i <= 7; ++i) full.push_back(Slot("F" + std::to_string(i), 'A', 30));
  full.push_back(Slot("G", 'A', 28));
  std::vector<FieldSlot> over = full;
  over.push_back(Slot("", ' ', 1));  // an unnamed slot still takes its width
  const Case cases[] = {
      {"new", records::NewDataFileDefinition(), std::nullopt},
      {"238 wide", With(full), std::nullopt},
      {"a named field of kind C", With({Slot("X", 'C', 0)}), std::nullopt},
      {"239 wide", With(over), kFieldSizeTooBig},
      {"A 31", With({Slot("X", 'A', 31)}), kFieldSizeTooBig},
      {"N 5.5", With({Slot("X", 'N', 5, 5)}), kFieldSizeTooBig},
      {"D 6", With({Slot("X", 'D', 6)}), kFieldSizeTooBig},
      {"unnamed A 31", With({Slot("", 'A', 31)}), std::nullopt},
      {"two alike", With({Slot("X", 'A', 1), Slot("Y", 'A', 1), Slot("X", 'N', 1)}),
       kDuplicateFieldName},
      {"alike but for case", With({Slot("X", 'A', 1), Slot("x", 'A', 1)}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DefinitionProblem(c.def), c.problem);
  }
}

}  // namespace
}  // namespace definer
