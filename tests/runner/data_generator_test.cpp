#include "tools/data_generator.h"

#include <gtest/gtest.h>

#include "kit/dates.h"
#include "records/data_file.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {
class DataGeneratorTest : public InTempDir {};
}  // namespace

TEST(DataGenerator, LayoutsAreReadAsDefinitionsAndBadOnesRefused) {
  const auto def = datagen::ParseLayout({"A20", "N7.2", "D", "N5"});
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(FieldCount(*def), 4);
  EXPECT_EQ(RecordWidth(*def), 20 + 10 + 8 + 5);
  EXPECT_EQ(def->field(2).kind, 'N');
  EXPECT_EQ(def->field(2).decimals, 2);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {},
           {"A0"},
           {"A31"},
           {"N8.2"},
           {"X5"},
           {"A5x"},
           {"A2.1"},
           {"A30", "A30", "A30", "A30", "A30", "A30", "A30", "A30", "A30"}}) {
    SCOPED_TRACE(bad.empty() ? "(none)" : bad[0] + " x" + std::to_string(bad.size()));
    EXPECT_FALSE(datagen::ParseLayout(bad).has_value());
  }
}

TEST_F(DataGeneratorTest, RecordsHoldEachFieldInItsKindsText) {
  const auto def = datagen::ParseLayout({"A12", "N4.2", "D"});
  ASSERT_TRUE(def.has_value());
  ASSERT_TRUE(datagen::WriteDataFile("D1000", *def, 500, 7));
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Count(), 500);
  const FieldLayout f = LayoutOf(*def);
  DataFileReader reader(*file);
  while (auto rec = reader.Next()) {
    SCOPED_TRACE(reader.Number());
    EXPECT_EQ((*rec)[0], 238);
    EXPECT_FALSE(IsDeleted(*rec));
    const std::string name = FieldText(*rec, f(1));
    EXPECT_NE(name[0], ' ');
    const std::string amount = FieldText(*rec, f(2));
    EXPECT_EQ(amount[4], '.');
    // Text that is not a number also reads as 0, so a zero value is accepted only in its proper
    // form.
    EXPECT_EQ(FixedOfText(amount) == 0, amount == "   0.00") << amount;
    const std::string date = FieldText(*rec, f(3));
    EXPECT_EQ(kit::MakeDate(kit::MonthOf(date), kit::DayOf(date), kit::YearOf(date)), date);
    EXPECT_EQ(kit::AddDays(date, 0), date);  // a real date: nothing to carry
  }
  // The same seed gives the same file.
  const Bytes first = ReadBytes("D1000");
  // Writing to the same name again must replace the file; an append would double its length and
  // fail the comparison.
  ASSERT_TRUE(datagen::WriteDataFile("D1000", *def, 500, 7));
  EXPECT_EQ(ReadBytes("D1000"), first);
}

TEST_F(DataGeneratorTest, ANumberMayKeepItsValuesToFewerDigits) {
  const std::vector<std::string> words = {"A4", "N9:4", "N5.2:3"};
  const auto def = datagen::ParseLayout(words);
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(def->field(2).size, 9);
  // The part after the colon limits the digits of the values, not the width of the field; 0 stands
  // for no limit given.
  EXPECT_EQ(datagen::ValueDigits(words), (std::vector<int>{0, 4, 3}));
  ASSERT_TRUE(datagen::WriteDataFile("D1000", *def, 300, 3, datagen::ValueDigits(words)));
  auto file = DataFile::Open("D1000");
  const FieldLayout f = LayoutOf(*def);
  DataFileReader reader(*file);
  int64_t most = 0;
  while (auto rec = reader.Next()) {
    EXPECT_LT(FixedOfText(FieldText(*rec, f(2))), 10000);
    // The three digits include the decimals, so N5.2:3 stays below 1000 hundredths, at most 9.99.
    EXPECT_LT(FixedOfText(FieldText(*rec, f(3))), 1000);
    most = std::max<int64_t>(most, FixedOfText(FieldText(*rec, f(2))));
  }
  // Without this, values that were all tiny would pass the upper bounds; it shows that the fourth
  // digit is used.
  EXPECT_GT(most, 1000);
  for (const char* bad : {"N3:4", "N9:", "N9:x", "A5:2"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(datagen::ParseLayout({bad}).has_value());
  }
}
