#include "runner/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/sort_work.h"
#include "runner/work_records.h"

using namespace records;
using namespace runner;

namespace {

// The printed lines, each code shown by its bytes (the tests' codes are readable texts).
class LinesSink : public PrintSink {
 public:
  void Text(std::string_view text) override { line_.append(text); }
  void Code(std::string_view bytes) override { line_.append(bytes); }
  // Hands over the finished line and leaves line_ empty for the next. Text that is not followed by
  // EndLine never shows up in lines.
  void EndLine() override { lines.push_back(std::exchange(line_, {})); }
  std::vector<std::string> lines;

 private:
  std::string line_;
};

std::string Pad(std::string text, size_t n) {
  text.resize(n, ' ');
  return text;
}

// NAME A10, AMOUNT N4.2 (7 wide), CITY A8, BIG N9.
DataFileDefinition Sales() {
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of(Pad("NAME", 15)), 'A', 10, 0};
  def.field(2) = {LString<15>::of(Pad("AMOUNT", 15)), 'N', 4, 2};
  def.field(3) = {LString<15>::of(Pad("CITY", 15)), 'A', 8, 0};
  def.field(4) = {LString<15>::of(Pad("BIG", 15)), 'N', 9, 0};
  return def;
}

// Where a field is printed. With total set it is summed for each page and for the report; with
// name set a form prints the field's name in front of it.
struct Place {
  int field, row, col;
  bool total = false;
  bool name = false;
};

ReportDefinition Report(std::initializer_list<Place> places, int linesPerPage,
                        uint8_t type = kListingLine) {
  ReportDefinition r = NewReport();
  r.heading = LString<40>::of(Pad("SALES BY NAME", 40));
  r.listingType = type;
  r.linesPerPage = static_cast<uint8_t>(linesPerPage);
  for (const Place& p : places) {
    const size_t i = static_cast<size_t>(p.field - 1);
    r.rows[i] = static_cast<int16_t>(p.row);
    r.columns[i] = static_cast<int16_t>(p.col);
    r.includeTotal[i] = p.total;
    r.includeName[i] = p.name;
  }
  return r;
}

// NAME at 1, AMOUNT at 12 with its total, CITY at 20, all on row 1.
ReportDefinition ByName(int linesPerPage) {
  // NAME has 12 - 1 = 11 characters up to the next column, AMOUNT has 20 - 12 = 8, and CITY, the
  // last, has its own 8.
  return Report({{1, 1, 1}, {2, 1, 12, true}, {3, 1, 20}}, linesPerPage);
}

struct Row {
  std::string name, amount, city;
  std::string big = "";
};

WorkRecords Records(const std::vector<Row>& rows) {
  const DataFileDefinition def = Sales();
  WorkRecords work;
  for (const Row& r : rows) {
    DataRecord rec = NewRecord();
    PutFieldText(rec, FieldBounds(def, 1), Pad(r.name, 10));
    PutFieldText(rec, FieldBounds(def, 2), r.amount);
    PutFieldText(rec, FieldBounds(def, 3), Pad(r.city, 8));
    PutFieldText(rec, FieldBounds(def, 4), r.big);
    work.Append(rec);
  }
  return work;
}

ReportHeader Header(Selection selection = WholeFile()) {
  ReportHeader h;
  h.company = "TOVA SOFTWARE";
  h.heading = Pad("SALES BY NAME", 40);
  // The first code opens the output and follows every form feed; the third and fourth stand around
  // the company name.
  h.codes = {"<U>", "<C>", "<W>", "<w>"};
  h.selection = std::move(selection);
  // A fixed date and time, so that the first line of a page header can be compared as a whole.
  h.clock = [] { return std::make_pair(std::string("03-05-87"), std::string("09:05:07")); };
  return h;
}

std::vector<std::string> Print(const ReportDefinition& report, const WorkRecords& work,
                               const ReportHeader& header = Header()) {
  LinesSink sink;
  PrintReport(LayoutReport(report, Sales()), header, work, WorkOrder::Identity(work.Size()).shown,
              sink);
  return sink.lines;
}

// As wide as the ByName report: CITY starts at 20 and is 8 wide, so 20 + 8 - 1 = 27.
const std::string kDashes(27, '-');

std::vector<std::string> PageHeader(int page,
                                    const std::vector<std::string>& selection = {"ALL RECORDS"}) {
  std::vector<std::string> lines = {
      "<W>TOVA SOFTWARE <w>03-05-87 09:05:07",
      "",
      Pad("SALES BY NAME", 40) + "                                PAGE" + "  " +
          std::to_string(page),
      "",
  };
  lines.insert(lines.end(), selection.begin(), selection.end());
  lines.push_back("<C>");
  // Each heading as wide as the larger of its field and its space.
  lines.push_back("<C>NAME       AMOUNT  CITY    ");
  lines.push_back(kDashes);
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The totals line of AMOUNT: padded to its column, then the total right-aligned over its space.
std::string Totals(const std::string& amount) { return std::string(11, ' ') + amount + " "; }

}  // namespace

TEST(ReportLines, ALineListingWithItsPageSubtotalAndReportTotal) {
  const WorkRecords work = Records(
      {{"ADAMS", "   1.50", "PARIS"}, {"BAKER", "   2.25", "LYON"}, {"CLARK", "   3.00", "NICE"}});
  const std::vector<std::string> expected = Join({
      {"<U>"},
      PageHeader(1),
      {"ADAMS         1.50 PARIS   ", "BAKER         2.25 LYON    ", "CLARK         3.00 NICE    "},
      {kDashes, Totals("   6.75"), "PAGE SUBTOTAL"},
      {kDashes, Totals("   6.75"), "REPORT TOTAL", "\f<U>"},
  });
  EXPECT_EQ(Print(ByName(20), work), expected);
}

// A page closes once its record lines are more than linesPerPage: 10 lets eleven through, 1 lets
// two and 0 still prints one. So 23 records at 10 make pages of 11, 11 and 1. Subtotals start
// again on each page, the report total runs on: -2.50 + 1.25 = -1.25 on the first page, -0.75 on
// the second, -2.00 in all.
TEST(ReportLines, PagesCloseAfterMoreThanTheirLinesAndTotalsAddUpOverThem) {
  // clang-format off
  struct Case {
    const char* what;
    int linesPerPage;
    std::vector<std::string> amounts;
    std::vector<int> perPage;               // record lines on each page
    std::vector<std::string> subtotals;     // each page's
    std::string total;
  } cases[] = {
      {"lines per page 10: eleven lines a page", 10, std::vector<std::string>(23, "   1.00"),
       {11, 11, 1}, {"  11.00", "  11.00", "   1.00"}, "  23.00"},
      {"one record a page", 0, {"   5.00", "   7.00"}, {1, 1}, {"   5.00", "   7.00"}, "  12.00"},
      {"negative amounts", 1, {"  -2.50", "   1.25", "  -0.75"}, {2, 1},
       {"  -1.25", "  -0.75"}, "  -2.00"},
      {"not a number counts 0", 5, {"  1,2.0", "   3.00"}, {2}, {"   3.00"}, "   3.00"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Row> rows;
    for (const std::string& a : c.amounts) rows.push_back({"X", a, "Y"});
    std::vector<std::string> expected = {"<U>"};
    size_t next = 0;
    for (size_t page = 0; page < c.perPage.size(); ++page) {
      const auto header = PageHeader(static_cast<int>(page) + 1);
      expected.insert(expected.end(), header.begin(), header.end());
      for (int k = 0; k < c.perPage[page]; ++k) {
        expected.push_back(Pad("X", 11) + c.amounts[next++] + " " + Pad("Y", 8));
      }
      expected.insert(expected.end(), {kDashes, Totals(c.subtotals[page]), "PAGE SUBTOTAL"});
      if (page + 1 < c.perPage.size()) expected.push_back("\f<U>");
    }
    expected.insert(expected.end(), {kDashes, Totals(c.total), "REPORT TOTAL", "\f<U>"});
    EXPECT_EQ(Print(ByName(c.linesPerPage), Records(rows)), expected);
  }
}

TEST(ReportLines, TotalsGoBeyondThirtyTwoBitsWithoutWrapping) {
  // BIG N9 at column 1 as the only field: its total of three 999999999 is 2999999997, and of
  // 2150 such records above 2^41; the text takes the positions it needs.
  struct Case {
    int records;
    std::string total;
  } cases[] = {{1, "999999999"}, {3, "2999999997"}, {2150, "2149999997850"}, {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::vector<Row> rows(static_cast<size_t>(c.records), Row{"N", "   0.00", "C", "999999999"});
    LinesSink sink;
    const WorkRecords work = Records(rows);
    const std::vector<int64_t> totals =
        PrintReport(LayoutReport(Report({{4, 1, 1, true}}, 99), Sales()), Header(), work,
                    WorkOrder::Identity(work.Size()).shown, sink);
    EXPECT_EQ(totals, std::vector<int64_t>{std::stoll(c.total)});
    ASSERT_GE(sink.lines.size(), 3u);
    // Third from the end, because the label and the form feed line follow the total. It is
    // right-aligned over nine characters; comparing the size first keeps the unsigned subtraction
    // from wrapping for a longer total such as 2999999997.
    EXPECT_EQ(sink.lines[sink.lines.size() - 3],
              std::string(c.total.size() < 9 ? 9 - c.total.size() : 0, ' ') + c.total);
  }
}

TEST(ReportLines, ATotalOfAnAlphanumericFieldCountsTheRecords) {
  const WorkRecords work = Records({{"A", "   1.00", "P"}, {"B", "   x   ", "Q"}, {"C", "", "R"}});
  const auto lines = Print(Report({{1, 1, 1, true}, {2, 1, 12, true}}, 50), work);
  // NAME's total (size 10) counts 3 records; AMOUNT sums 1.00 (the others are not numbers).
  const std::string totals = Pad(std::string(9, ' ') + "3", 11) + "   1.00";
  // The output ends in dashes, totals and label for the page, the same three for the report, and a
  // form feed line. That puts the report total third from the end and the page subtotal sixth, and
  // with one page both are equal.
  EXPECT_EQ(lines[lines.size() - 3], totals);
  EXPECT_EQ(lines[lines.size() - 6], totals);
}

TEST(ReportLines, TheSelectionIsPrintedUnderTheHeading) {
  const DataFileDefinition def = Sales();
  struct Case {
    Selection selection;
    std::vector<std::string> lines;
  } cases[] = {
      {WholeFile(), {"ALL RECORDS"}},
      {{false, {MakeCriterion(def, 1, Pad("A", 10), Pad("M", 10))}},
       {"From : " + Pad("A", 10) + " to : " + Pad("M", 10)}},
      {{false,
        {MakeCriterion(def, 3, Pad("PARIS", 8), Pad("PARIS", 8)),
         MakeCriterion(def, 2, "   1.00", "   9.99")}},
       {"For : " + Pad("PARIS", 8), "From :    1.00 to :    9.99"}},
      // F7 after a range: every record, whatever the range said.
      {{true, {MakeCriterion(def, 1, "A", "B")}}, {"ALL RECORDS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const auto lines =
        Print(ByName(20), Records({{"ADAMS", "   1.50", "PARIS"}}), Header(c.selection));
    const auto expected = PageHeader(1, c.lines);
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1,
                                       lines.begin() + 1 + static_cast<long>(expected.size())),
              expected);
  }
}

TEST(ReportLines, AnEmptySelectionPrintsZeroTotalsOrForAFormNothingButTheFirstCode) {
  const WorkRecords none;
  // Without a record no page header is printed, yet the subtotal and the report total still appear
  // as 0.00. A form prints neither.
  EXPECT_EQ(Print(ByName(20), none),
            (std::vector<std::string>{"<U>", kDashes, Totals("   0.00"), "PAGE SUBTOTAL", kDashes,
                                      Totals("   0.00"), "REPORT TOTAL", "\f<U>"}));
  ReportDefinition form = ByName(20);
  form.listingType = kListingForm;
  EXPECT_EQ(Print(form, none), std::vector<std::string>{"<U>"});
}

TEST(ReportLines, RecordsOverSeveralRowsAndTheLastFieldOfEachRow) {
  // NAME and AMOUNT on row 1, CITY on row 3 at column 5: a record takes three lines, the empty
  // one between counted, so lines per page 5 closes the page after two records. AMOUNT, last on
  // its row, shows its whole width even though CITY's column lies left of it.
  const ReportDefinition report = Report({{1, 1, 1}, {2, 1, 12, true}, {3, 3, 5}}, 5);
  const WorkRecords work = Records(
      {{"ADAMS", "   1.50", "PARIS"}, {"BAKER", "   2.25", "LYON"}, {"CLARK", "   3.00", "NICE"}});
  const auto lines = Print(report, work);
  // Width: the greatest column is AMOUNT's, 12 + 7 - 1.
  const std::string dashes(18, '-');
  const std::vector<std::string> headings = {"<C>NAME       AMOUNT ", "", "<C>CITY    ", dashes};
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 11), headings);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.begin() + 18),
            (std::vector<std::string>{"<C>ADAMS         1.50", "", "PARIS   ",
                                      "<C>BAKER         2.25", "", "LYON    ", dashes}));
  // The totals line is laid out over the rows as well, each field at its own column.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 18, lines.begin() + 22),
            (std::vector<std::string>{"<C>" + Totals("   3.75").substr(0, 18), "", "    ",
                                      "PAGE SUBTOTAL"}));
}

TEST(ReportLines, AFormListingPutsEveryFieldAtItsRowAndColumn) {
  // CITY with its name on row 0; NAME on row 2 at column 5; AMOUNT on row 2 at column 20.
  const ReportDefinition form =
      Report({{3, 0, 1, false, true}, {1, 2, 5}, {2, 2, 20}}, 0, kListingForm);
  const WorkRecords work = Records({{"ADAMS", "   1.50", "PARIS"}, {"BAKER", "   2.25", "LYON"}});
  // clang-format off
  const std::vector<std::string> expected = {
      "<U>",
      "           CITY PARIS   ", "", "    " + Pad("ADAMS", 15) + "   1.50",
      "           CITY LYON    ", "", "    " + Pad("BAKER", 15) + "   2.25",
  };
  // clang-format on
  EXPECT_EQ(Print(form, work), expected);

  LinesSink sample;
  // The sample needs no records: it prints the rows of one form with an X for each character of a
  // field, 8 for CITY, 10 for NAME and 7 for AMOUNT.
  PrintAlignmentSample(LayoutReport(form, Sales()), sample);
  EXPECT_EQ(sample.lines, (std::vector<std::string>{"           CITY XXXXXXXX", "",
                                                    "    XXXXXXXXXX     XXXXXXX"}));
}

TEST(ReportLines, TheLayoutTakesTheLowestNumberedFieldOfASharedPlaceAndLeavesOutUnplacedOnes) {
  // CITY and AMOUNT share a place, and field 2 wins over field 3 although it is listed later. BIG
  // at row 0, column 0 counts as unplaced, while row 0 with column 1 is a real place in the form
  // above.
  const ReportLayout layout =
      LayoutReport(Report({{3, 1, 20}, {2, 1, 20, true}, {1, 1, 1}, {4, 0, 0, true}}, 0), Sales());
  ASSERT_EQ(layout.order.size(), 2u);
  EXPECT_EQ(layout.order[0].field, 1);
  EXPECT_EQ(layout.order[1].field, 2);
  // NAME has 20 - 1 = 19 characters up to AMOUNT, and the width is AMOUNT's last column, 20 + 7 -
  // 1 = 26.
  EXPECT_EQ(layout.order[0].space, 19);
  EXPECT_EQ(layout.width, 26);
}

TEST(ReportLines, TotalTextFillsTheSpaceToTheNextField) {
  struct Case {
    int size, decimals, space;
    bool last;
    int64_t total;
    std::string text;
  } cases[] = {
      {4, 2, 8, false, 675, "   6.75 "},  // room to spare: the field's size, then blanks
      {4, 2, 6, false, 675, "   6.75"},   // space 4 = size
      {4, 2, 5, false, 675, "  6.75"},    // narrower than the field
      {5, 0, 9, false, 12, "   12    "},
      {4, 2, 99, true, -675, "  -6.75"},   // the last field: its size
      {3, 0, 4, false, 123456, "123456"},  // too big for its space: written whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReportField f;
    f.size = c.size;
    f.decimals = c.decimals;
    f.space = c.space;
    f.lastOfRow = c.last;
    EXPECT_EQ(TotalText(f, c.total), c.text);
  }
}
