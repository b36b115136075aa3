// The view of a data file for other SQL clients: its fields as typed columns, valued as the
// SQLite export values them, made again whenever a rewrite commits, and never in the way of one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "driver/field_values.h"
#include "kit/fixed_point.h"
#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/database_views.h"
#include "records/text_encoding.h"
#include "tests/postgres/database.h"
#include "tests/support/e2e.h"
#include "tools/postgres_scratch.h"

namespace records {
namespace {

struct Field {
  const char* name;
  uint8_t kind;
  int size;
  int decimals = 0;
};

DataFileDefinition Definition(int number, const std::vector<Field>& fields) {
  DataFileDefinition def = NewDataFileDefinition();
  def.fileNumber = static_cast<int16_t>(number);
  def.name.set("STOCK");
  for (size_t i = 0; i < fields.size(); ++i) {
    def.field(static_cast<int>(i) + 1) = {LString<15>::of(fields[i].name), fields[i].kind,
                                          static_cast<uint8_t>(fields[i].size),
                                          static_cast<uint8_t>(fields[i].decimals)};
  }
  return def;
}

// A definitions file holding these definitions.
void WriteDefinitions(const testsupport::TempDir& dir,
                      const std::vector<DataFileDefinition>& defs) {
  std::string bytes;
  for (const DataFileDefinition& def : defs) {
    const Bytes b = EncodeDataFileDefinition(def);
    bytes.append(b.begin(), b.end());
  }
  dir.write("FLORVEN", bytes);
}

// A record of the definition with these field texts (each as wide as its field); deleted when
// asked.
DataRecord Record(const DataFileDefinition& def, const std::vector<std::string>& texts,
                  bool deleted = false) {
  DataRecord rec = NewRecord();
  const FieldLayout layout = LayoutOf(def);
  for (size_t i = 0; i < texts.size(); ++i) {
    PutFieldText(rec, layout(static_cast<int>(i) + 1), texts[i]);
  }
  if (deleted) MarkDeleted(rec);
  return rec;
}

// Replaces the records of data file `name` of the directory; whether the rewrite committed.
bool Rewrite(const testsupport::TempDir& dir, const std::string& name,
             const std::vector<DataRecord>& recs) {
  std::optional<ContentsReplacement> rewrite = ContentsReplacement::Begin(dir.file(name));
  if (!rewrite) return false;
  for (const DataRecord& rec : recs) {
    if (!rewrite->Append(rec)) return false;
  }
  return rewrite->Commit();
}

PgConnection Connect(const std::string& connectionString) {
  auto opened = PgConnection::Open(connectionString);
  if (auto* failed = std::get_if<PgFailure>(&opened)) ADD_FAILURE() << failed->detail;
  return std::move(std::get<PgConnection>(opened));
}

// Every row of a query, its values side by side ("|" between them, NULL for none), dates as
// YYYY-MM-DD.
std::vector<std::string> Rows(PgConnection& c, const std::string& sql) {
  c.Exec("SET DateStyle = ISO");
  auto done = c.Exec(sql);
  if (auto* failed = std::get_if<PgFailure>(&done)) {
    ADD_FAILURE() << sql << ": " << failed->detail;
    return {};
  }
  const PgResult& result = std::get<PgResult>(done);
  std::vector<std::string> rows;
  for (int r = 0; r < result.Rows(); ++r) {
    std::string row;
    for (int col = 0; col < result.Columns(); ++col) {
      row += (col ? "|" : "") + (result.IsNull(r, col) ? "NULL" : result.Text(r, col));
    }
    rows.push_back(row);
  }
  return rows;
}

class DatabaseViewsTest : public DatabaseTest {
 protected:
  std::vector<std::string> Rows(const std::string& sql) {
    PgConnection c = Connect(ConnectionString());
    return records::Rows(c, sql);
  }
  // The view's columns and their types.
  std::vector<std::string> Columns(const std::string& view = "d1000_fields") {
    return Rows(
        "SELECT attname || ' ' || format_type(atttypid, atttypmod) FROM pg_attribute"
        " WHERE attrelid = to_regclass('" +
        view + "') AND attnum > 0 ORDER BY attnum");
  }
  bool ViewThere(const std::string& view = "d1000_fields") {
    return Sql("SELECT to_regclass('" + view + "') IS NOT NULL") == "t";
  }
};

const DataFileDefinition kStock = Definition(1000, {{"NAME", 'A', 12},
                                                    {"PRICE", 'N', 6, 2},
                                                    {"QTY", 'N', 4},
                                                    {"SINCE", 'D', 8},
                                                    {"Name", 'A', 3},
                                                    {"number", 'A', 2},
                                                    {"   ", 'N', 2}});

TEST_F(DatabaseViewsTest, TheLiveRecordsFieldsAreTypedColumns) {
  WriteDefinitions(dir_, {kStock});
  ASSERT_TRUE(Rewrite(
      dir_, "D1000",
      {Record(kStock, {"Caf\x82 \xC9\xCD\xBB  ", "    12.50", "  42", "03-05-87", "ab ", "x "}),
       Record(kStock, {"GONE", "     1.00"}, true),
       Record(kStock, {"", "    -0.50", "  -7", "12-31-68", "", "", " 3"}),
       Record(kStock, {std::string(" \x01\x00z", 4), "   12.5  ", "0042", "02-29-01", "a\xFE"}),
       Record(kStock, {"", "   -12.00", "   0", "01-01-69"}),
       Record(kStock, {"", "  1x.50  ", "  +4", "02-29-00"})}));

  // The names as the export makes them, and the record's number before them.
  EXPECT_EQ(Columns(), (std::vector<std::string>{"number integer", "NAME text",
                                                 "PRICE numeric(8,2)", "QTY bigint", "SINCE date",
                                                 "Name_2 text", "number_2 text", "FIELD7 bigint"}));
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields ORDER BY number"),
            (std::vector<std::string>{
                "1|Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97|12.50|42|1987-03-05|ab|x|NULL",
                "3|NULL|-0.50|-7|2068-12-31|NULL|NULL|3",
                // Damaged fields give no value; 00h and the control range as the export writes
                // them.
                "4| \xE2\x98\xBA\xE2\x90\x80z|NULL|NULL|NULL|a\xE2\x96\xA0|NULL|NULL",
                "5|NULL|-12.00|0|1969-01-01|NULL|NULL|NULL",
                "6|NULL|NULL|NULL|2000-02-29|NULL|NULL|NULL",
            }));
}

// Every field text of a wide range, valued by the view and by the export: what the export makes a
// number or a date of, the view gives as one; what it keeps as the damaged text, the view has no
// value for.
TEST_F(DatabaseViewsTest, EveryFieldIsValuedAsTheExportValuesIt) {
  const DataFileDefinition def = Definition(
      1000, {{"TEXT", 'A', 4}, {"COUNT", 'N', 4}, {"AMOUNT", 'N', 6, 2}, {"DAY", 'D', 8}});
  std::vector<std::string> texts, counts, amounts, days;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    texts.push_back(std::string(1, c) + "   ");
    texts.push_back(std::string(" ") + c + " " + c);
  }
  texts.push_back("    ");
  for (int v = -999; v <= 9999; v += 7) counts.push_back(kit::FormatFixed(v, 4, 0));
  for (const char* t : {"0042", "  +4", " 4  ", "-  4", "   -", "  -0", "4   ", " 4.0", "  4.",
                        "\xFD  4", "    ", "-999", "-000", " 0x1"}) {
    counts.push_back(t);
  }
  for (int v = -99999; v <= 999999; v += 1237) amounts.push_back(kit::FormatFixed(v, 6, 2));
  for (int v = -150; v <= 150; ++v) amounts.push_back(kit::FormatFixed(v, 6, 2));
  for (const char* t :
       {"    12.5 ", "   012.50", "    -0.00", "     0.00", "   12,50 ", "   12.500", "12.50    ",
        "  -.50   ", "     -.50", "    12 50", "999999.99", "-99999.99", "     1.0 "}) {
    amounts.push_back(t);
  }
  // Every month and day of every year, real or not.
  for (int y = 0; y < 100; ++y) {
    for (int m = 0; m <= 13; ++m) {
      for (int d = 0; d <= 32; ++d) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d-%02d-%02d", m, d, y);
        days.push_back(date);
      }
    }
  }
  for (const char* t : {" 3-05-87", "3-05-87 ", "03/05/87", "0a-05-87", "        ", "03-05-8 "}) {
    days.push_back(t);
  }

  const std::vector<std::vector<std::string>*> columns = {&texts, &counts, &amounts, &days};
  size_t count = 0;
  for (const auto* c : columns) count = std::max(count, c->size());
  std::vector<DataRecord> recs;
  for (size_t i = 0; i < count; ++i) {
    std::vector<std::string> fields;
    for (size_t f = 0; f < columns.size(); ++f) {
      const std::vector<std::string>& of = *columns[f];
      fields.push_back(i < of.size() ? of[i] : std::string(8, ' '));
    }
    recs.push_back(Record(def, fields));
  }
  WriteDefinitions(dir_, {def});
  ASSERT_TRUE(Rewrite(dir_, "D1000", recs));

  // The export's values of the live records (one text begins with the deleted mark).
  const std::vector<driver::ExportField> fields = driver::FieldsOf(def);
  std::vector<std::string> expected;
  for (size_t i = 0; i < count; ++i) {
    if (IsDeleted(recs[i])) continue;
    std::string row = std::to_string(i + 1);
    for (const driver::ExportField& f : fields) {
      const std::string_view text = FieldView(recs[i], f.span);
      const driver::FieldValue v = driver::ValueOfField(f.slot, text, driver::DateForm::kIso);
      row += "|";
      if (v.type == driver::FieldValue::Type::kNull) {
        row += "NULL";
      } else if (f.type == ColumnType::kText) {
        row += Utf8OfCp437(v.text);
      } else if (f.type == ColumnType::kDate) {
        row += driver::IsStoredDate(text) ? v.text : "NULL";
      } else {
        row += v.type == driver::FieldValue::Type::kText ? "NULL" : v.text;
      }
    }
    expected.push_back(row);
  }
  const std::vector<std::string> rows = Rows("SELECT * FROM d1000_fields ORDER BY number");
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]);
}

TEST_F(DatabaseViewsTest, TheViewFollowsTheDefinitionAtEachRewrite) {
  // No definition: no view, and nothing fails.
  ASSERT_TRUE(DataFile::Open(dir_.file("D1000")));
  ASSERT_TRUE(Rewrite(dir_, "D1000", {NewRecord()}));
  EXPECT_FALSE(ViewThere());

  // A table made where a definition is there gets its view at once.
  const DataFileDefinition narrow = Definition(1000, {{"NAME", 'A', 4}, {"CITY", 'A', 6}});
  const DataFileDefinition orders = Definition(1001, {{"ORDER", 'N', 5}});
  WriteDefinitions(dir_, {orders, narrow});
  ASSERT_TRUE(DataFile::Open(dir_.file("D1001")));
  EXPECT_EQ(Columns("d1001_fields"), (std::vector<std::string>{"number integer", "ORDER bigint"}));

  const DataRecord rec = Record(narrow, {"ABCD", "EFGHIJ"});
  ASSERT_TRUE(Rewrite(dir_, "D1000", {rec}));
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields"), std::vector<std::string>{"1|ABCD|EFGHIJ"});
  Sql("COMMENT ON VIEW d1000_fields IS 'kept'");

  // The same columns over other positions: the view is replaced, and keeps what was said of it.
  WriteDefinitions(dir_, {orders, Definition(1000, {{"NAME", 'A', 6}, {"CITY", 'A', 4}})});
  ASSERT_TRUE(Rewrite(dir_, "D1000", {rec}));
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields"), std::vector<std::string>{"1|ABCDEF|GHIJ"});
  EXPECT_EQ(Sql("SELECT obj_description('d1000_fields'::regclass)"), "kept");

  // Other columns: the view is made anew, but only by a rewrite that commits.
  const DataFileDefinition wide =
      Definition(1000, {{"NAME", 'A', 2}, {"CODE", 'N', 2}, {"CITY", 'A', 6}});
  WriteDefinitions(dir_, {orders, wide});
  {
    std::optional<ContentsReplacement> dropped = ContentsReplacement::Begin(dir_.file("D1000"));
    ASSERT_TRUE(dropped && dropped->Append(rec));
  }
  EXPECT_EQ(Columns(), (std::vector<std::string>{"number integer", "NAME text", "CITY text"}));
  ASSERT_TRUE(Rewrite(dir_, "D1000", {Record(wide, {"AB", "12", "CDEFGH"})}));
  EXPECT_EQ(Columns(),
            (std::vector<std::string>{"number integer", "NAME text", "CODE bigint", "CITY text"}));
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields"), std::vector<std::string>{"1|AB|12|CDEFGH"});
}

// A view that cannot be made now leaves the rewrite to commit with the records, and the view as
// it was.
TEST_F(DatabaseViewsTest, AViewThatCannotBeMadeIsNoFailureOfTheRewrite) {
  const DataFileDefinition before = Definition(1000, {{"NAME", 'A', 4}});
  const DataFileDefinition after = Definition(1000, {{"NAME", 'A', 2}, {"CODE", 'A', 2}});
  WriteDefinitions(dir_, {before});
  ASSERT_TRUE(Rewrite(dir_, "D1000", {Record(before, {"ABCD"})}));

  // Being read: the rewrite commits its records, the view stays as it was.
  PgConnection reader = Connect(ConnectionString());
  reader.Exec("BEGIN");
  EXPECT_EQ(records::Rows(reader, "SELECT * FROM d1000_fields"),
            std::vector<std::string>{"1|ABCD"});
  WriteDefinitions(dir_, {after});
  ASSERT_TRUE(Rewrite(dir_, "D1000", {Record(after, {"EF", "GH"}), Record(after, {"IJ", "KL"})}));
  reader.Exec("COMMIT");
  EXPECT_EQ(Sql("SELECT count(*) FROM d1000"), "2");
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields"), (std::vector<std::string>{"1|EFGH", "2|IJKL"}));
  // The next rewrite makes it.
  ASSERT_TRUE(Rewrite(dir_, "D1000", {Record(after, {"EF", "GH"})}));
  EXPECT_EQ(Rows("SELECT * FROM d1000_fields"), std::vector<std::string>{"1|EF|GH"});

  // A database that cannot hold code page 437's characters has no views.
  const std::string latin = database_.substr(0, 50) + "_latin";
  Admin("DROP DATABASE IF EXISTS " + latin + " WITH (FORCE)");
  Admin("CREATE DATABASE " + latin +
        " ENCODING 'LATIN1' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
  testsupport::TempDir office;
  office.write("LORVEN.DB", server_->ConnectionString() + " dbname=" + latin + "\n");
  WriteDefinitions(office, {before});
  EXPECT_TRUE(Rewrite(office, "D1000", {Record(before, {"ABCD"})}));
  PgConnection c = Connect(server_->ConnectionString() + " dbname=" + latin);
  EXPECT_EQ(records::Rows(c, "SELECT count(*), to_regclass('d1000_fields') FROM d1000"),
            std::vector<std::string>{"1|NULL"});
}

// Two clients making views at once (two offices, or two runs rewriting two files): the second
// waits for the first, and both views are made with the one set of functions.
TEST_F(DatabaseViewsTest, ViewsMadeAtOnceAreMadeOneAfterTheOther) {
  WriteDefinitions(dir_,
                   {Definition(1000, {{"NAME", 'A', 4}}), Definition(1001, {{"CODE", 'N', 3}})});
  Sql("CREATE TABLE d1000 (number integer, record bytea)");
  Sql("CREATE TABLE d1001 (number integer, record bytea)");
  PgConnection first = Connect(ConnectionString());
  PgConnection second = Connect(ConnectionString());
  first.Exec("BEGIN");
  second.Exec("BEGIN");
  ASSERT_EQ(MakeView(first, dir_.file("D1000")), std::nullopt);
  std::optional<PgFailure> secondFailure = PgFailure{};
  std::thread other([&] { secondFailure = MakeView(second, dir_.file("D1001")); });
  // The second waits for the first before it looks at the functions.
  for (int i = 0; i < 500 && Sql("SELECT count(*) FROM pg_locks WHERE NOT granted") != "1"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_locks WHERE NOT granted AND locktype = 'advisory'"), "1");
  first.Exec("COMMIT");
  other.join();
  EXPECT_FALSE(secondFailure) << secondFailure->detail;
  second.Exec("COMMIT");
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_proc WHERE proname LIKE 'lorven%'"), "3");
  EXPECT_TRUE(ViewThere("d1000_fields"));
  EXPECT_TRUE(ViewThere("d1001_fields"));
}

// psql, the database's own client, sees the fields as typed columns: it describes them so, and
// reckons with them as numbers and dates.
TEST_F(DatabaseViewsTest, PsqlSeesTheTypedColumns) {
  const std::optional<std::string> bin = pgscratch::PostgresBinaries();
  const std::string psql =
      access((*bin + "/psql").c_str(), X_OK) == 0 ? *bin + "/psql" : "/usr/bin/psql";
  const DataFileDefinition def =
      Definition(1000, {{"ITEM", 'A', 8}, {"PRICE", 'N', 5, 2}, {"SOLD", 'D', 8}});
  WriteDefinitions(dir_, {def});
  ASSERT_TRUE(Rewrite(dir_, "D1000",
                      {Record(def, {"Cr\x8Ame", "    2.50", "12-31-99"}),
                       Record(def, {"Tea", "   10.00", "01-15-04"})}));
  const auto run = [&](const std::string& command) {
    std::string quotedConnection = "'" + ConnectionString() + "'";
    FILE* out = popen(("PGDATESTYLE=ISO " + psql + " -X -A -t -F ',' -d " + quotedConnection +
                       " -c '" + command + "' 2>&1")
                          .c_str(),
                      "r");
    std::string text;
    char buffer[4096];
    for (size_t got; out && (got = fread(buffer, 1, sizeof buffer, out)) > 0;)
      text.append(buffer, got);
    if (out) pclose(out);
    return text;
  };
  const std::string described = run("\\d d1000_fields");
  for (const char* column : {"number,integer", "ITEM,text", "PRICE,numeric(7,2)", "SOLD,date"}) {
    EXPECT_NE(described.find(column), std::string::npos) << described;
  }
  EXPECT_EQ(run("SELECT \"ITEM\", \"PRICE\" * 2, \"SOLD\" + 1 FROM d1000_fields ORDER BY number"),
            "Cr\xC3\xA8me,5.00,2000-01-01\nTea,20.00,2004-01-16\n");
}

}  // namespace
}  // namespace records
