// Data leaving the system and coming back: lorven export (CSV, SQLite) and lorven import, on the
// demo application's clients and invoices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "kit/chain.h"
#include "records/data_record.h"
#include "tests/e2e/demo_fixture.h"
#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

using demotest::DemoDirectory;
using demotest::kClients;
using demotest::kInvoices;

// Adds to the demo directory the two things the import tests need: a second directory to import
// into, and CSV text that matches the fields of INVOICES.
class ExchangeTest : public DemoDirectory {
 protected:
  // A directory with the same definitions and programs, and no data files.
  std::string EmptyCopy() {
    const std::string copy = base.file("copy");
    fs::create_directory(copy);
    // The D names are the data files, such as D1001, so the import has to make them itself.
    // copy_file throws when its target exists, so a test that calls this twice must remove the
    // copy in between.
    for (const auto& e : fs::directory_iterator(path)) {
      const std::string name = e.path().filename().string();
      if (name[0] != 'D') fs::copy_file(e.path(), copy + "/" + name);
    }
    return copy;
  }

  // The invoices file with one more invoice line: the CSV header and rows given.
  std::string Csv(const std::vector<std::string>& rows,
                  const std::string& header = "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT,PAID") {
    std::string text = header + "\r\n";
    for (const std::string& r : rows) text += r + "\r\n";
    return text;
  }
};

TEST_F(ExchangeTest, ExportsUtf8CsvWithNumbersAsNumbersAndIsoDates) {
  const auto clients = Lorven({"export", "CLIENTS"});
  ASSERT_EQ(clients.status, 0) << clients.stderrText;
  const std::string& csv = clients.stdoutText;
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "CLIENT,NAME,CITY,PHONE,SINCE,CREDIT LIMIT\r\n");
  // Code page 437 leaves as UTF-8.
  EXPECT_NE(csv.find("\r\n1004,Caf\xC3\xA9 Lumi\xC3\xA8re,"), std::string::npos);
  const auto invoices = Lorven({"export", "INVOICES"});
  ASSERT_EQ(invoices.status, 0);
  const std::string& lines = invoices.stdoutText;
  // A text with a comma is quoted; amounts with their decimals; the first invoice's date.
  EXPECT_NE(lines.find(",\"Rope, 50 m\","), std::string::npos);
  EXPECT_NE(lines.find("\r\n10001,"), std::string::npos);
  // The first row starts just after the line end of the header and is cut before its own. Its
  // first 21 characters are the invoice (5), the client (4) and the ISO date (10) with the two
  // commas between them.
  const size_t first = lines.find("\r\n") + 2;
  const std::string row = lines.substr(first, lines.find("\r\n", first) - first);
  EXPECT_EQ(row.substr(0, 21), "10001,1001,1985-04-03") << row;
  // One line a live record, and the header.
  const std::string live = demotest::LiveRecords(read(kInvoices));
  size_t count = 0;
  // Counts line ends, stepping over both bytes of each one found. This equals the number of lines
  // only while no value holds a line end itself.
  for (size_t at = 0; (at = lines.find("\r\n", at)) != std::string::npos; at += 2) ++count;
  EXPECT_EQ(count, live.size() / 240 + 1);

  // With this option the date leaves as the record holds it, month first with a two-digit year:
  // 04-03-85 instead of 1985-04-03.
  const auto stored = Lorven({"export", "--stored-dates", "INVOICES"});
  EXPECT_NE(stored.stdoutText.find("\r\n10001,1001,04-03-85,"), std::string::npos);

  // To a file, named by the data file.
  const auto toFile = Lorven({"export", kInvoices, "out.csv"});
  EXPECT_EQ(toFile.status, 0);
  // The data file may also be given by its file name, and the file must hold the same bytes as
  // standard output did. The .NEW name is where the export builds the file, so it must be gone
  // after a success.
  EXPECT_EQ(read("out.csv"), lines);
  EXPECT_FALSE(exists("out.csv.NEW"));
}

// Export, then import into an empty copy of the same definitions: the same bytes as the
// original's live records, also with the dates as stored.
TEST_F(ExchangeTest, ExportThenImportGivesTheLiveRecordsByteForByte) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    const std::string copy = EmptyCopy();
    for (const char* name : {"CLIENTS", "INVOICES"}) {
      SCOPED_TRACE(name);
      // Export runs in the demo directory and import in the copy, so the CSV is named through base
      // for both. Only the first word of the list changes between the two runs; the file and the
      // date option stay the same.
      std::vector<std::string> args = {"export", name, base.file(std::string(name) + ".csv")};
      if (stored) args.push_back("--stored-dates");
      ASSERT_EQ(Lorven(args).status, 0);
      args[0] = "import";
      const auto r = testsupport::RunScripted(copy, "lorven", args, "");
      ASSERT_EQ(r.status, 0) << r.stderrText;
    }
    // Deleted records are not exported, so the copy is compared with the live records only.
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole data files.
    EXPECT_TRUE(base.read("copy/" + std::string(kClients)) ==
                demotest::LiveRecords(read(kClients)));
    EXPECT_TRUE(base.read("copy/" + std::string(kInvoices)) ==
                demotest::LiveRecords(read(kInvoices)));
    // A further import, now from standard input by the name "-". It appends to the file just
    // compared, so only the count in its message is checked here. This export has no date option,
    // so in both rounds it carries ISO dates.
    const auto r = testsupport::RunScripted(copy, "lorven", {"import", "INVOICES", "-"},
                                            Lorven({"export", "INVOICES"}).stdoutText);
    EXPECT_EQ(r.stdoutText, std::to_string(demotest::LiveRecords(read(kInvoices)).size() / 240) +
                                " records added to D1001 (INVOICES).\n");
    // The next round makes the directory anew; files left here would make its copy_file fail.
    fs::remove_all(copy);
  }
}

// SQLite reads the database with typed columns, and its sums are the report's totals: the
// fixed-point sums of the live records.
TEST_F(ExchangeTest, TheSqliteDatabaseHasTypedColumnsAndTheTotals) {
  const auto r = Lorven({"export", "--sqlite", "lorven.db"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_FALSE(exists("lorven.db.NEW"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file("lorven.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  // Gives each row as one string with the columns joined by "|" and a null shown as NULL, so that
  // results compare as plain lists. A statement that does not prepare leaves st null: the loop is
  // skipped, and finalizing null does nothing.
  const auto query = [&](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The text belongs to SQLite and lasts only until the next step or finalize, so it is
        // copied into the row at once.
        const unsigned char* t = sqlite3_column_text(st, c);
        row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
  };
  // A numeric field without decimals becomes INTEGER and one with decimals REAL; dates are TEXT,
  // since SQLite has no date type.
  EXPECT_EQ(query("SELECT name, type FROM pragma_table_info('INVOICES')"),
            (std::vector<std::string>{"INVOICE|INTEGER", "CLIENT|INTEGER", "DATE|TEXT", "ITEM|TEXT",
                                      "QTY|INTEGER", "PRICE|REAL", "AMOUNT|REAL", "PAID|TEXT"}));
  EXPECT_EQ(query("SELECT type FROM pragma_table_info('CLIENTS') WHERE name = 'CREDIT LIMIT'"),
            std::vector<std::string>{"REAL"});
  // A declared type does not bind the values in SQLite, so the stored ones are asked too. DISTINCT
  // gives a single row only if all invoices agree.
  EXPECT_EQ(query("SELECT DISTINCT typeof(AMOUNT), typeof(QTY), typeof(DATE) FROM INVOICES"),
            std::vector<std::string>{"real|integer|text"});
  // date() gives null for text it cannot read and normalizes a day past the end of its month, so
  // either kind differs from the stored text. IS NOT treats null as a value, where <> would drop
  // the row from the count.
  EXPECT_EQ(query("SELECT count(*) FROM INVOICES WHERE date(DATE) IS NOT DATE"),
            std::vector<std::string>{"0"});

  // The totals a report prints: each live record's text read as a fixed-point value.
  int64_t cents = 0, quantity = 0, live = 0;
  for (const std::string& rec : demotest::Records(read(kInvoices))) {
    if (demotest::Deleted(rec)) continue;
    ++live;
    // Offsets count from the start of the record: QTY is 4 bytes at 38, AMOUNT 10 bytes at 50. QTY
    // has no decimals and adds up in units, AMOUNT has two and adds up in hundredths, so 7.50 adds
    // 750.
    quantity += records::FixedOfText(demotest::Field(rec, 38, 4));
    cents += records::FixedOfText(demotest::Field(rec, 50, 10));
  }
  // AMOUNT is binary floating point, so its sum can be off by a tiny fraction. It is rounded to
  // whole cents before the cast, which would otherwise cut 84.999 to 84.
  EXPECT_EQ(
      query("SELECT count(*), sum(QTY), CAST(round(sum(AMOUNT) * 100) AS INTEGER) FROM INVOICES"),
      std::vector<std::string>{std::to_string(live) + "|" + std::to_string(quantity) + "|" +
                               std::to_string(cents)});
  EXPECT_EQ(query("SELECT NAME, CITY FROM CLIENTS WHERE CLIENT = 1020"),
            std::vector<std::string>{"M\xC3\xBCller Import GmbH|Gloucester"});
  sqlite3_close(db);
}

// Records that `lorven check` finds wrong are exported as they are held, each one warned of with
// its file and record, and the export ends with status 1: a half-blank last row is not taken
// for a clean one.
TEST_F(ExchangeTest, ExportWarnsOfRecordsThatDoNotFitAndWritesThemAsHeld) {
  struct Case {
    const char* what;
    std::function<void(ExchangeTest&)> damage;
    std::string told;  // the warning
    std::string row;   // in the last row of the CSV
  };
  const std::string live = demotest::Records(read(kInvoices)).at(0);
  ASSERT_FALSE(demotest::Deleted(live));
  // Its row as exported, and the row of its first 45 bytes: those keep the fields up to its
  // quantity and blanks of its price.
  const std::string clean = Lorven({"export", "INVOICES"}).stdoutText;
  const size_t first = clean.find("\r\n") + 2;
  size_t quantityEnd = first;
  for (int comma = 0; comma < 5; ++comma) quantityEnd = clean.find(',', quantityEnd) + 1;
  const std::string cutRow = clean.substr(first, quantityEnd - 1 - first) + ",,,";
  const size_t bytes = read(kInvoices).size(), count = bytes / 240;  // the last record is live
  const Case cases[] = {
      {"a file cut short",
       [&](ExchangeTest& t) { t.write(kInvoices, t.read(kInvoices) + live.substr(0, 45)); },
       "D1001 (INVOICES) record " + std::to_string(count + 1) + ": " + std::to_string(bytes + 45) +
           " bytes, not a whole number of 240-byte records: the last record is cut short (45 "
           "bytes)",
       cutRow},
      {"a number that is not one",
       [&](ExchangeTest& t) {
         std::string damaged = t.read(kInvoices);
         damaged.replace((count - 1) * 240 + 50, 10, "    12x.50");
         t.write(kInvoices, damaged);
       },
       "D1001 (INVOICES) record " + std::to_string(count) +
           ", field AMOUNT: \"    12x.50\" is not a number as "
           "the field writes it",
       ",12x.50,"},
  };
  const std::string before = read(kInvoices);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(kInvoices, before);
    c.damage(*this);
    const auto out = Lorven({"export", "INVOICES"});
    EXPECT_EQ(out.status, kit::kStatusFailed);
    EXPECT_EQ(out.stderrText.substr(0, out.stderrText.find('\n')),
              "lorven export: warning: " + c.told);
    EXPECT_NE(out.stderrText.find(
                  "lorven export: the standard output was written; the records warned of are in "
                  "it as D1001 holds them\n"),
              std::string::npos)
        << out.stderrText;
    const std::string& csv = out.stdoutText;
    ASSERT_GE(csv.size(), 2u);
    const size_t last = csv.rfind("\r\n", csv.size() - 3) + 2;
    EXPECT_NE(csv.substr(last).find(c.row), std::string::npos) << csv.substr(last);
    EXPECT_EQ(csv.substr(0, last), clean.substr(0, last));

    // Into a file, and into a database: the same warning, and the file written all the same.
    const auto file = Lorven({"export", "INVOICES", "out.csv"});
    EXPECT_EQ(file.status, kit::kStatusFailed);
    EXPECT_NE(file.stderrText.find("lorven export: warning: " + c.told + "\n"), std::string::npos)
        << file.stderrText;
    EXPECT_NE(file.stderrText.find("lorven export: out.csv was written;"), std::string::npos);
    EXPECT_EQ(read("out.csv"), csv);
    const auto db = Lorven({"export", "--sqlite", "out.db"});
    EXPECT_EQ(db.status, kit::kStatusFailed);
    EXPECT_NE(db.stderrText.find("lorven export: warning: " + c.told + "\n"), std::string::npos)
        << db.stderrText;
    EXPECT_NE(db.stderrText.find("lorven export: out.db was written;"), std::string::npos);
    EXPECT_TRUE(exists("out.db"));
  }
  // Undamaged, the same exports are clean.
  write(kInvoices, before);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "INVOICES"}, {"export", "--sqlite", "out.db"}}) {
    const auto r = Lorven(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.stderrText, "");
  }
}

// A file with a bad row is refused whole, every problem told with its line and field, and the
// data file is left as it was.
TEST_F(ExchangeTest, ImportRefusesABadFileWholeAndChangesNothing) {
  // A row with nothing wrong in it. It stands beside the bad rows to show that even good rows are
  // not added when the file is refused.
  const std::string good = "20001,1001,1987-03-06,Rope,2,42.50,85.00,N";
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"a bad date",
       Csv({good, "20002,1001,1987-02-29,Rope,2,42.50,85.00,N"}),
       {"in.csv:3: DATE: \"1987-02-29\" is not a real date"}},
      {"a number too wide",
       Csv({good, "20002,1001,1987-03-06,Rope,12345,42.50,85.00,N"}),
       {"in.csv:3: QTY: \"12345\" is too wide for the field: at most 4 digits before the point"}},
      {"an unknown column",
       Csv({good + ",red"}, "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT,PAID,COLOUR"),
       {"in.csv:1: column 9 \"COLOUR\" is no field of the data file"}},
      {"a field without a column",
       Csv({"20002,1001,1987-03-06,Rope,2,42.50,85.00"},
           "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT"),
       {"in.csv:1: field PAID has no column"}},
      {"a broken quote",
       Csv({good, "20002,1001,1987-03-06,\"Rope,2,42.50,85.00,N"}),
       {"in.csv:3: the quote opened on line 3 is never closed"}},
      {"a quote inside a value",
       Csv({"20002,1001,1987-03-06,12\" rope,2,42.50,85.00,N", good}),
       {"in.csv:2: a quote inside a value"}},
      {"every problem of every row",
       Csv({"2000x,1001,1987-03-06,Rope,2,42.501,85.00,N", good,
            "20003,1001,1987-03-06,Rope,2,42.50",
            "20004,1001,1987-03-06,A rope too long for it,2,1.00,2.00,Y"}),
       {"in.csv:2: INVOICE: \"2000x\" is not a number", "in.csv:2: PRICE: \"42.501\" has more than",
        "in.csv:4: 6 values; the header has 8",
        "in.csv:5: ITEM: \"A rope too long for it\" is longer",
        "refused (4 problems); nothing was written to D1001"}},
      {"text that is not UTF-8",
       Csv({"20002,1001,1987-03-06,Caf\xE9,2,42.50,85.00,N"}),
       {"in.csv:2: ITEM: the value holds not UTF-8 text"}},
      {"an empty file", "", {"in.csv: the file is empty"}},
  };
  const std::string before = read(kInvoices);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("in.csv", c.csv);
    const auto r = Lorven({"import", "INVOICES", "in.csv"});
    EXPECT_EQ(r.status, kit::kStatusFailed);
    // Each text is only a part of the message, and all of them must appear in the same run.
    for (const std::string& told : c.told) {
      EXPECT_NE(r.stderrText.find(told), std::string::npos) << r.stderrText;
    }
    EXPECT_TRUE(read(kInvoices) == before);
    EXPECT_FALSE(exists(std::string(kInvoices) + ".NEW"));
  }
}

TEST_F(ExchangeTest, ImportAppendsAfterEveryRecordAndTakesMappedColumns) {
  const std::string before = read(kInvoices);
  // The file starts with a UTF-8 byte order mark and ends its lines with LF alone; both must be
  // accepted. Without skipping the mark, the first column would not match the name "Invoice no".
  write("new.csv",
        "\xEF\xBB\xBFInvoice no,Customer,DATE,ITEM,QTY,PRICE,AMOUNT,Notes\n"
        "20001,1004,1987-03-06,Caf\xC3\xA9 au lait,3,2.5,7.50,first\n"
        "20002,1040,,\"Rope, 50 m\",1,42.50,42.50,\n");
  // A mapping reads column=field. "Notes=" drops a column that has no field, and "=PAID" leaves a
  // field blank that has no column.
  const auto r = Lorven({"import", "INVOICES", "new.csv", "--map", "Invoice no=INVOICE", "--map",
                         "Customer=CLIENT", "--map", "Notes=", "--map", "=PAID"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.stdoutText, "2 records added to D1001 (INVOICES).\n");
  const std::string after = read(kInvoices);
  ASSERT_EQ(after.size(), before.size() + 2 * 240);
  EXPECT_TRUE(after.substr(0, before.size()) == before);  // deleted records and all
  const std::string first = after.substr(before.size(), 240);
  // The fields from byte 1 on, 7+6+8+16+4+8+10+4 = 63 bytes. Numbers stand to the right with the
  // decimals of their field, so 2.5 becomes 2.50; text stands to the left. The two UTF-8 bytes of
  // the accented letter become one byte of code page 437, which keeps ITEM at 16.
  EXPECT_EQ(first.substr(1, 63),
            "  20001"
            "  1004"
            "03-06-87"
            "Caf\x82 au lait    "
            "   3"
            "    2.50"
            "      7.50"
            "    ");
  // Byte 0 and the 63 field bytes make 64; the other 176 of the 240 are blanks.
  EXPECT_EQ(first.substr(64), std::string(176, ' '));
  EXPECT_EQ(static_cast<uint8_t>(first[0]), 238);
  EXPECT_EQ(after.substr(before.size() + 240 + 14, 8), "        ");  // no date: blank

  // Without the mappings the same file is refused.
  const auto refused = Lorven({"import", "INVOICES", "new.csv"});
  EXPECT_EQ(refused.status, kit::kStatusFailed);
  EXPECT_NE(refused.stderrText.find("column 1 \"Invoice no\" is no field"), std::string::npos);
  EXPECT_NE(refused.stderrText.find("field PAID has no column"), std::string::npos);
  EXPECT_TRUE(read(kInvoices) == after);
}

// Killed at any moment, an import leaves the data file as it was or with every new record.
TEST_F(ExchangeTest, AKilledImportLeavesTheOldFileOrTheNewOne) {
  std::string csv = "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT,PAID\r\n";
  // Enough rows for a kill to fall inside the work. The numbers run from 20000 to 89999 and then
  // repeat; the import takes a repeated invoice number, as the size at the end shows.
  for (int k = 0; k < 150000; ++k)
    csv += std::to_string(20000 + k % 70000) + ",1001,1987-03-06,Rope,2,42.50,85.00,N\r\n";
  write("big.csv", csv);
  const std::string before = read(kInvoices);
  // A fixed seed, so a run draws the same delays again; where a kill falls still depends on the
  // machine.
  std::mt19937 random(5);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // A round may have let the import finish, so each one starts from the original file.
    write(kInvoices, before);
    const pid_t child = fork();
    if (child == 0) {
      // The child leaves by _exit when it cannot start the program, so that it never goes on as a
      // second copy of the test.
      if (chdir(path.c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string lorven = testsupport::ProgramPath("lorven");
      execl(lorven.c_str(), lorven.c_str(), "import", "INVOICES", "big.csv",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 400000)(random));
    // SIGKILL cannot be caught, so the import gets no chance to clean up. If it has already ended,
    // its process id stays taken until waitpid, and the signal reaches no other process.
    kill(child, SIGKILL);
    int status = 0;
    // Waits for the end before reading, so that nothing can still be writing to the file.
    waitpid(child, &status, 0);
    const std::string now = read(kInvoices);
    // The size tells which file it must be: unchanged, or longer by exactly 150000 records of 240
    // bytes, 36000000 in all. A size in between fails, and so does a changed byte among the old
    // records.
    if (now.size() == before.size()) {
      EXPECT_TRUE(now == before);
    } else {
      ASSERT_EQ(now.size(), before.size() + 150000u * 240);
      EXPECT_TRUE(now.compare(0, before.size(), before) == 0);
    }
    // A killed import may leave its scratch file; when there is none, the failed removal does not
    // matter.
    remove(std::string(kInvoices) + ".NEW");
  }
  // The import itself works on this file (and some rounds may have let it finish).
  write(kInvoices, before);
  // Without this the rounds could all pass on an import that never writes anything.
  EXPECT_EQ(Lorven({"import", "INVOICES", "big.csv"}).status, 0);
  EXPECT_EQ(read(kInvoices).size(), before.size() + 150000u * 240);
}

// What a command prints on a full disk is lost: it says so and ends with status 1, after doing
// what it does.
TEST_F(ExchangeTest, ACommandWhoseOutputCannotBeWrittenSaysSoAndFails) {
  struct Case {
    std::string args;
    std::vector<std::string> told;
  };
  const std::string full = "the standard output cannot be written: No space left on device\n";
  const Case cases[] = {
      {"export CLIENTS", {"lorven export: " + full}},
      {"export INVOICES", {"lorven export: " + full}},
      {"import INVOICES in.csv",
       {"lorven import: " + full, "lorven import: the records were added all the same\n"}},
      {"check", {"lorven check: " + full}},
  };
  write("in.csv", Csv({"20001,1001,1987-03-06,Rope,2,42.50,85.00,N"}));
  write("LVPROG.JNL", "LVJ1");  // something for check to tell
  const std::string before = read(kInvoices);
  const std::string lorven = fs::absolute(testsupport::ProgramPath("lorven"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    std::string told;
    for (const std::string& line : c.told) told += line;
    EXPECT_EQ(testsupport::CaptureShell(
                  "cd '" + path + "' && '" + lorven + "' " + c.args + " 2>&1 >/dev/full", &status),
              told);
    EXPECT_EQ(status, kit::kStatusFailed);
  }
  EXPECT_EQ(read(kInvoices).size(), before.size() + 240);
}

// What a name is on the disk: its kind, the device it stands for, and for a link where it leads.
struct Node {
  mode_t kind = 0;
  dev_t device = 0;
  std::string target;
  bool operator==(const Node&) const = default;
};

Node NodeAt(const std::string& name) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) return {};
  Node node{st.st_mode & S_IFMT, S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? st.st_rdev : 0, ""};
  if (S_ISLNK(st.st_mode)) node.target = fs::read_symlink(name).string();
  return node;
}

// Everything a descriptor gives until its end.
std::string ReadAll(int fd) {
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  return got;
}

// What a reader of the FIFO gets while `write` runs. The reader is let go afterwards in any case,
// so that a write that never opens the FIFO cannot hang the test.
template <typename Write>
std::string ReadFifoWhile(const std::string& fifo, Write write) {
  std::string got;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    got = ReadAll(fd);
    close(fd);
  });
  write();
  const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (release >= 0) close(release);
  reader.join();
  return got;
}

// The rows of a table of an SQLite database held in bytes.
int RowsOf(const std::string& database, const std::string& table, const std::string& scratch) {
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out << database;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int rows = -1;
  if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    rows = sqlite3_column_int(st, 0);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// An export goes straight into what is not a regular file, which stays what it was, and through
// a link into the file it leads to, the link kept. Before, each was replaced by a regular file.
TEST_F(ExchangeTest, AnExportWritesIntoAFifoADeviceOrTheStandardOutputAndThroughALink) {
  const std::string csv = Lorven({"export", "CLIENTS"}).stdoutText;
  ASSERT_FALSE(csv.empty());
  const int clients = static_cast<int>(demotest::LiveRecords(read(kClients)).size() / 240);

  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0644), 0);
  const std::string got = ReadFifoWhile(file("fifo"), [&] {
    const auto r = Lorven({"export", "CLIENTS", "fifo"});
    EXPECT_EQ(r.status, 0) << r.stderrText;
  });
  EXPECT_TRUE(got == csv) << got.size() << " bytes read";
  const std::string database = ReadFifoWhile(file("fifo"), [&] {
    const auto r = Lorven({"export", "--sqlite", "fifo"});
    EXPECT_EQ(r.status, 0) << r.stderrText;
  });
  EXPECT_EQ(RowsOf(database, "CLIENTS", base.file("got.db")), clients);
  EXPECT_EQ(NodeAt(file("fifo")).kind, S_IFIFO);

  // Links: to a file in another directory, to one not there yet, to a link; each relative.
  fs::create_directory(file("sub"));
  write("sub/old.csv", "old contents\r\n");
  fs::create_symlink("sub/old.csv", file("old.csv"));
  fs::create_symlink("sub/new.csv", file("new.csv"));
  fs::create_symlink("old.csv", file("twice.csv"));
  for (const char* link : {"old.csv", "new.csv", "twice.csv"}) {
    SCOPED_TRACE(link);
    const Node before = NodeAt(file(link));
    const auto r = Lorven({"export", "CLIENTS", link});
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(NodeAt(file(link)), before);
    EXPECT_TRUE(read(link) == csv);
    EXPECT_FALSE(exists(std::string(link) + ".NEW"));
    EXPECT_FALSE(exists("sub/" + std::string(link) + ".NEW"));
  }
  EXPECT_TRUE(read("sub/new.csv") == csv);

  // The null device takes everything; the full one says so.
  const Node null = NodeAt("/dev/null"), full = NodeAt("/dev/full");
  EXPECT_EQ(Lorven({"export", "CLIENTS", "/dev/null"}).status, 0);
  EXPECT_EQ(Lorven({"export", "--sqlite", "/dev/null"}).status, 0);
  const auto onFull = Lorven({"export", "CLIENTS", "/dev/full"});
  EXPECT_EQ(onFull.status, kit::kStatusFailed);
  EXPECT_NE(onFull.stderrText.find("/dev/full cannot be written: No space left on device"),
            std::string::npos)
      << onFull.stderrText;
  EXPECT_EQ(NodeAt("/dev/null"), null);
  EXPECT_EQ(NodeAt("/dev/full"), full);
  EXPECT_EQ(null.kind, S_IFCHR);

  // The standard output by its name, a regular file behind it here.
  const auto toStdout = Lorven({"export", "CLIENTS", "/dev/stdout"});
  EXPECT_EQ(toStdout.status, 0) << toStdout.stderrText;
  EXPECT_TRUE(toStdout.stdoutText == csv);
  const auto dbToStdout = Lorven({"export", "--sqlite", "/dev/stdout"});
  EXPECT_EQ(dbToStdout.status, 0) << dbToStdout.stderrText;
  EXPECT_EQ(RowsOf(dbToStdout.stdoutText, "CLIENTS", base.file("got.db")), clients);
  EXPECT_FALSE(exists("SQLITE.NEW"));
}

// `lorven export CLIENTS NAME` in the directory, its standard output `out`, no other descriptor
// given to it; what the other end of `out` gets is read from `in`. The exit status.
int ExportAlone(const std::string& dir, const std::string& name, int out, int in,
                std::string* got) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(out, 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const std::string lorven = testsupport::ProgramPath("lorven");
    execl(lorven.c_str(), lorven.c_str(), "export", "CLIENTS", name.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out);
  *got = ReadAll(in);
  close(in);
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The standard output by its name when a pipe or a Unix socket lies behind it, as under a
// service manager (a socket) or bash's >(...) (a pipe named /dev/fd/63). A descriptor that
// lorven opens itself (the lock, the data file it reads) is no output.
TEST_F(ExchangeTest, AnExportReachesAPipeOrASocketBehindTheStandardOutput) {
  const std::string csv = Lorven({"export", "CLIENTS"}).stdoutText;
  ASSERT_FALSE(csv.empty());
  const std::string clients = read(kClients);
  struct Case {
    const char* what;
    bool socket;
    std::string name;
    bool delivered = true;
  } cases[] = {{"a socket as /dev/stdout", true, "/dev/stdout"},
               {"a pipe as /dev/fd/1", false, "/dev/fd/1"},
               {"a socket as /proc/self/fd/1", true, "/proc/self/fd/1"},
               {"lorven's own descriptor 3", false, "/dev/fd/3", false},
               {"lorven's own descriptor 4", false, "/dev/fd/4", false},
               {"lorven's own descriptor 5", false, "/dev/fd/5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(c.socket ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : pipe(ends), 0);
    std::string got;
    const int status = ExportAlone(path, c.name, ends[1], ends[0], &got);
    if (c.delivered) {
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(got == csv) << got.size() << " bytes read";
    } else {
      EXPECT_EQ(status, kit::kStatusFailed);
      EXPECT_TRUE(read(kClients) == clients);
    }
  }
}

// A character device of the tests' own, a copy of the null device made in the data directory,
// stays that device (root only makes one).
TEST_F(ExchangeTest, AnExportIntoACharacterDeviceKeepsTheDevice) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes a device node; /dev/null is tried above";
  if (mknod(file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
  }
  const Node before = NodeAt(file("null"));
  ASSERT_EQ(before.kind, S_IFCHR);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "CLIENTS", "null"}, {"export", "--sqlite", "null"}}) {
    SCOPED_TRACE(args[1]);
    const auto r = Lorven(args);
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(NodeAt(file("null")), before);
    EXPECT_FALSE(exists("null.NEW"));
    EXPECT_FALSE(exists("SQLITE.NEW"));
  }
}

// Beside runs an export and a check look; an import and a repair need the directory alone.
// While a designer works nothing runs. A command refused changes nothing, says why, and waits
// for no one.
TEST_F(ExchangeTest, TheCommandsWaitForNoOneAndTakeTheirRoles) {
  write("in.csv", Csv({"20001,1001,1987-03-06,Rope,2,42.50,85.00,N"}));
  const std::string before = read(kInvoices);
  struct Case {
    std::vector<std::string> args;
    const char* made;  // what it writes, when it runs
    bool besideRuns;   // goes on while runs hold the directory
  };
  const Case cases[] = {
      {{"import", "INVOICES", "in.csv"}, "", false},
      {{"export", "INVOICES", "x.csv"}, "x.csv", true},
      {{"export", "--sqlite", "x.db"}, "x.db", true},
      {{"check"}, "", true},
      {{"check", "--repair"}, "", false},
  };
  for (const bool designing : {false, true}) {
    const std::optional<records::Lock> other = testsupport::HoldRole(path, designing);
    ASSERT_TRUE(other && other->Held());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") +
                   (designing ? " beside a designer" : " beside runs"));
      const auto r = Lorven(c.args);
      if (c.besideRuns && !designing) {
        EXPECT_EQ(r.status, 0) << r.stderrText;
        if (*c.made) {
          EXPECT_TRUE(exists(c.made));
        }
      } else {
        EXPECT_EQ(r.status, kit::kStatusInUse);
        EXPECT_EQ(r.stderrText, "lorven " + c.args[0] +
                                    ": other users are working in this directory; nothing was "
                                    "changed. Try again when they have finished.\n");
        EXPECT_TRUE(r.stdoutText.empty());
      }
      EXPECT_TRUE(read(kInvoices) == before);
      for (const char* made : {"x.csv", "x.db"}) remove(made);
    }
  }
}

}  // namespace
