// What the end-to-end tests of reports, charts and file maintenance share: the runner's data
// directory (runner_fixture.h: STOCK and its screens) with a second data file ARCHIVE, two report
// forms and a chart on STOCK, and programs of one item each made with LVPROG.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/report_definition.h"
#include "tests/e2e/runner_fixture.h"

namespace itemtest {

using designertest::Pad;
using designertest::Str;
using runtest::Record;
using runtest::Records;

// ARCHIVE (D1001): 1 CODE A 4, 2 NAME A 12, 3 QTY N 3, 4 PRICE N 4.2 (7 wide), 5 WHEN D.
// Positions 1..4, 5..16, 17..19, 20..26, 27..34.
inline std::vector<designertest::Field> ArchiveFields() {
  return {
      {"CODE", 'A', 4}, {"NAME", 'A', 12}, {"QTY", 'N', 3}, {"PRICE", 'N', 4, 2}, {"WHEN", 'D', 8}};
}

inline std::string ArchiveRecord(const std::string& code, const std::string& name,
                                 const std::string& qty, const std::string& price,
                                 const std::string& when) {
  records::DataRecord rec = records::NewRecord();
  const std::string text =
      Pad(code, 4) + Pad(name, 12) + Pad(qty, 3) + Pad(price, 7) + Pad(when, 8);
  records::PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return std::string(rec.begin(), rec.end());
}

struct Placed {
  int field, row, col;
  bool total = false;
  bool name = false;
};

inline records::ReportDefinition Report(const std::string& name, const std::string& heading,
                                        uint8_t type, int linesPerPage,
                                        std::array<uint8_t, 3> selection,
                                        std::array<uint8_t, 2> sort,
                                        const std::vector<Placed>& placed) {
  records::ReportDefinition r = records::NewReport();
  r.name.set(Pad(name, 20));
  r.heading.set(Pad(heading, 40));
  r.dataFileName.set(Pad("STOCK", 20));
  r.listingType = type;
  r.linesPerPage = static_cast<uint8_t>(linesPerPage);
  r.selectionFields = selection;
  r.sortFields = sort;
  for (const Placed& p : placed) {
    const size_t i = static_cast<size_t>(p.field - 1);
    r.rows[i] = static_cast<int16_t>(p.row);
    r.columns[i] = static_cast<int16_t>(p.col);
    r.includeTotal[i] = p.total;
    r.includeName[i] = p.name;
  }
  return r;
}

// BY CODE: a line listing selected by CODE and WHEN, sorted by NAME within CODE (NAME the first
// sort field, CODE the second, the major one), three record lines a page: CODE at 1, NAME at
// 8, QTY at 21 and PRICE at 26 with their totals, WHEN at 35.
inline records::ReportDefinition ByCode() {
  return Report("BY CODE", "STOCK BY CODE", records::kListingLine, 2, {1, 6, 0}, {2, 1},
                {{1, 1, 1}, {2, 1, 8}, {3, 1, 21, true}, {4, 1, 26, true}, {6, 1, 35}});
}

// LABELS: a form listing of the whole file: NAME with its name at row 1, column 5, PRICE at
// column 40, and CODE with its name two rows below.
inline records::ReportDefinition Labels() {
  return Report("LABELS", "", records::kListingForm, 0, {0, 0, 0}, {0, 0},
                {{2, 1, 5, false, true}, {4, 1, 40}, {1, 3, 5, false, true}});
}

// UNITS SOLD: SOLD over the periods of WHEN.
inline records::ChartDefinition SoldChart() {
  records::ChartDefinition c = records::NewChart();
  c.name.set(Pad("SOLD", 20));
  c.dataFileName.set(Pad("STOCK", 20));
  c.heading.set(Pad("UNITS SOLD", 40));
  c.xField = 6;
  c.yField = 5;
  return c;
}

// The LVPROG keys of each item, from the kind menu on. STOCK's fields stand on rows 10..15 of
// the field settings, CODE first.
inline constexpr char kSortKeys[] = "41<Enter><Down><F1><Up><F1><Esc>";  // by NAME, then CODE
// QTY and SOLD.
inline constexpr char kClearKeys[] = "42<Enter><F1><Down><Down><Enter><Down><Down><Enter><Esc>";
inline constexpr char kAddKeys[] = "43<Enter><Down><Enter><F3><F1><Esc>";  // to ARCHIVE, by name
// By CODE: QTY and SOLD added, PRICE the greater text.
inline constexpr char kCompressKeys[] =
    "44<Enter><F1><Down><Down><Enter>3<Down><Enter>1<Down><Enter>3<Esc>";
// Screen items: the line screen LIST, to update and to browse; the form ENTRY to update.
inline constexpr char kLineUpdateKeys[] = "1<Down><Enter>1";
inline constexpr char kLineBrowseKeys[] = "1<Down><Enter>0";
inline constexpr char kFormUpdateKeys[] = "1<Enter>1";
// The report BY CODE and the chart SOLD.
inline constexpr char kReportKeys[] = "2<Enter>";
inline constexpr char kChartKeys[] = "3<Enter>";

// The runner's data directory with ARCHIVE beside STOCK, the two report forms and the chart.
inline void WriteItemsDirectory(const testsupport::TempDir& dir) {
  runtest::WriteRunnerDirectory(dir);
  dir.write("FLORVEN", designertest::DataFile(1000, "STOCK", runtest::StockFields()) +
                           designertest::DataFile(1001, "ARCHIVE", ArchiveFields()));
  dir.write("RLORVEN", Str(records::EncodeReport(ByCode())) + Str(records::EncodeReport(Labels())));
  dir.write("GLORVEN", Str(records::EncodeChart(SoldChart())));
}

// STOCK's records for the items: A1 and B2 twice each, C3 once, and a deleted record among them.
inline std::string Stock() {
  using runtest::Record;
  return runtest::Records({
      Record("B2", "BOLTS", "  12", "    1.50", "    10", "03-05-87"),
      Record("A1", "WASHERS", "   3", "    0.25", "     4", "01-10-87"),
      runtest::Deleted(),
      Record("B2", "ANCHORS", "   7", "   12.00", "     1", "02-01-87"),
      Record("A1", "SCREWS", "1234", "12345.67", "     2", "06-30-87"),
      Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87"),
  });
}

// One program of one item, made with LVPROG: the keys from ENTER on the first item line to the
// item stored (the kind's digit, the picks, the settings). A name of 8 characters would end its
// field by itself, so names here are shorter.
inline testsupport::RunResult MakeItemProgram(const testsupport::TempDir& dir,
                                              const std::string& name,
                                              const std::string& itemKeys) {
  const bool first = !dir.exists("PLORVEN") || dir.read("PLORVEN").empty();
  const std::string script = (first ? "" : "A") + name + "<Enter>" + name + " WORK<Enter><Enter>" +
                             itemKeys + "<Esc><Esc>";
  return testsupport::RunScripted(dir.path(), "LVPROG", {}, script);
}

class Items : public runtest::Runner {
 protected:
  void SetUp() override { WriteItemsDirectory(dir); }

  void MakeProgram(const std::string& name, const std::string& itemKeys) {
    const testsupport::RunResult r = MakeItemProgram(dir, name, itemKeys);
    ASSERT_EQ(r.status, 0) << Screens(r);
  }

  // Runs the program on line `line` (from 1) of the program list with the keys given, then
  // leaves LVRUN.
  testsupport::RunResult RunProgram(int line, const std::string& keys) {
    std::string script;
    for (int k = 1; k < line; ++k) script += "<Down>";
    return Run(script + "<Enter>" + keys + "<Dump:back><Esc>");
  }
};

// The printout as its lines, CR LF taken as the line end.
inline std::vector<std::string> PrintedLines(const std::string& printed) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < printed.size()) {
    const size_t end = printed.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(printed.substr(at));
      break;
    }
    lines.push_back(printed.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace itemtest
