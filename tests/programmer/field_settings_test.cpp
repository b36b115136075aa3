#include "programmer/field_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using programmer::SortFields;

// Builds a definition whose fields take the numbers 1, 2, 3 and so on in the order given. Their
// size is a constant 5, as these tests turn on name and kind.
records::DataFileDefinition File(std::initializer_list<std::pair<const char*, char>> fields) {
  records::DataFileDefinition def = records::NewDataFileDefinition();
  int i = 1;
  for (const auto& [name, kind] : fields) {
    std::string padded = name;
    padded.resize(15, ' ');
    def.field(i).name = records::LString<15>::of(padded);
    def.field(i).kind = static_cast<uint8_t>(kind);
    def.field(i).size = 5;
    ++i;
  }
  return def;
}

TEST(ToggleSortField, TakesTheFirstFreePlaceAndPromotesTheSecond) {
  struct Case {
    SortFields before;
    int f;
    SortFields after;
  } cases[] = {
      {{0, 0}, 3, {3, 0}}, {{3, 0}, 5, {3, 5}}, {{3, 5}, 7, {3, 5}},  // both set: nothing
      {{3, 5}, 3, {5, 0}},                                            // first off, second up
      {{3, 5}, 5, {3, 0}}, {{0, 5}, 4, {4, 5}}, {{3, 0}, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before.first) + "," + std::to_string(c.before.second) + " f " +
                 std::to_string(c.f));
    EXPECT_EQ(programmer::ToggleSortField(c.before, c.f), c.after);
  }
}

TEST(LinkSameNames, LinksEqualNamesOfEqualKindOnly) {
  const auto from = File({{"NAME", 'A'}, {"AMOUNT", 'N'}, {"WHEN", 'D'}, {"CODE", 'A'}});
  const auto to = File({{"AMOUNT", 'N'}, {"NAME", 'A'}, {"WHEN", 'A'}, {"NAME", 'A'}});
  // The index is the sending field less one, the value the number of the receiving field. NAME
  // occurs as fields 2 and 4 of the other file and gets 4.
  const programmer::FieldSettings links = programmer::LinkSameNames(from, to);
  EXPECT_EQ(links[0], 4);  // NAME: the last field of that name
  EXPECT_EQ(links[1], 1);  // AMOUNT
  EXPECT_EQ(links[2], 0);  // WHEN is a date here and text there
  EXPECT_EQ(links[3], 0);  // no CODE there
}

TEST(RefuseLink, NumberAndKindOfTheReceivingField) {
  const auto from = File({{"NAME", 'A'}, {"AMOUNT", 'N'}});
  const auto to = File({{"AMOUNT", 'N'}, {"NAME", 'A'}});
  // The field to link is AMOUNT, a number. 3 lies beyond the two receiving fields, 2 is the text
  // field NAME, and 1 is a number too and is accepted.
  EXPECT_EQ(programmer::RefuseLink(from, 2, to, 2, 3), "INVALID FIELD NUMBER");
  EXPECT_EQ(programmer::RefuseLink(from, 2, to, 2, 2), "INVALID FIELD TYPES");
  EXPECT_EQ(programmer::RefuseLink(from, 2, to, 2, 1), std::nullopt);
  EXPECT_EQ(programmer::RefuseLink(from, 2, to, 2, 0), std::nullopt);  // removes the link
}

TEST(CompressSettingForKey, DigitsUpToWhatTheFieldAllows) {
  struct Case {
    uint8_t key;
    bool numeric;
    std::optional<int16_t> setting;
  } cases[] = {
      {'1', false, 1}, {'2', false, 2},           {'3', false, std::nullopt}, {'3', true, 3},
      {'4', true, 4},  {'5', true, std::nullopt}, {'x', true, std::nullopt},  {13, true, 0},
      {'0', false, 0}, {' ', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (c.numeric ? " numeric" : ""));
    EXPECT_EQ(programmer::CompressSettingForKey(c.key, c.numeric), c.setting);
  }
}

TEST(RefuseCompressWithoutSort, NeedsOneSortField) {
  EXPECT_EQ(programmer::RefuseCompressWithoutSort({0, 0}),
            "You must select field to lead compression  ");
  // The second place alone is enough; the first need not be filled.
  EXPECT_EQ(programmer::RefuseCompressWithoutSort({0, 2}), std::nullopt);
}

}  // namespace
