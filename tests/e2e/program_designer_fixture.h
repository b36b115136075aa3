// What the program designer's tests share: a data directory with the help file, the settings,
// two data files (CUSTOMERS, ORDERS), a FORM screen and a LINE screen, a report and a chart, and
// reading the definitions' usage counts back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/chart_definition.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "tests/e2e/designer_fixture.h"

namespace programtest {

using designertest::Pad;
using designertest::Str;

inline std::string ScreenRecord(const std::string& name, const std::string& file, uint8_t type) {
  records::ScreenDefinition s = records::NewScreen();
  s.name.set(Pad(name, 20));
  s.dataFileName.set(Pad(file, 20));
  s.screenType = type;
  s.enteredBy = 1;
  return Str(records::EncodeScreen(s));
}

inline std::string ReportRecord(const std::string& name, const std::string& file) {
  records::ReportDefinition r = records::NewReport();
  r.name.set(Pad(name, 20));
  r.dataFileName.set(Pad(file, 20));
  r.selectionFields = {1, 2, 0};
  return Str(records::EncodeReport(r));
}

inline std::string ChartRecord(const std::string& name, const std::string& file) {
  records::ChartDefinition c = records::NewChart();
  c.name.set(Pad(name, 20));
  c.dataFileName.set(Pad(file, 20));
  c.xField = 4;
  c.yField = 3;
  return Str(records::EncodeChart(c));
}

// CUSTOMERS: NAME A 20, CITY A 10, AMOUNT N 5.2, SINCE D, QTY N 3.
// ARCHIVE: NAME A 20, AMOUNT N 5.2, SINCE A 8 (text, not a date), NOTE A 10.
inline std::string TwoDataFiles() {
  return designertest::DataFile(1000, "CUSTOMERS",
                                {{"NAME", 'A', 20},
                                 {"CITY", 'A', 10},
                                 {"AMOUNT", 'N', 5, 2},
                                 {"SINCE", 'D', 8},
                                 {"QTY", 'N', 3}}) +
         designertest::DataFile(
             1001, "ARCHIVE",
             {{"NAME", 'A', 20}, {"AMOUNT", 'N', 5, 2}, {"SINCE", 'A', 8}, {"NOTE", 'A', 10}});
}

class ProgramDesigner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    dir.write("SLORVEN", Str(records::EncodeSettings(records::DefaultSettings())));
    dir.write("FLORVEN", TwoDataFiles());
    dir.write("QLORVEN", ScreenRecord("ENTRY", "CUSTOMERS", records::kScreenForm) +
                             ScreenRecord("BROWSE", "ARCHIVE", records::kScreenLine));
    dir.write("RLORVEN", ReportRecord("MONTHLY", "CUSTOMERS"));
    dir.write("GLORVEN", ChartRecord("TREND", "CUSTOMERS"));
  }
  testsupport::RunResult Run(const std::string& script) {
    return testsupport::RunScripted(dir.path(), "LVPROG", {}, script);
  }
  const testsupport::ScreenDump& Screen(const testsupport::RunResult& r, const std::string& label) {
    const testsupport::ScreenDump* s = r.find(label);
    if (s == nullptr) {
      ADD_FAILURE() << "no dump " << label << "\n" << r.stderrText;
      return r.last();
    }
    return *s;
  }
  // The usage count of record n of a definition file.
  int Uses(const std::string& file, int n) {
    struct Layout {
      const char* file;
      size_t length, count;
    };
    static const Layout kLayouts[] = {
        {"FLORVEN", 1926, 1924}, {"QLORVEN", 670, 646}, {"RLORVEN", 898, 896}, {"GLORVEN", 92, 88}};
    for (const Layout& l : kLayouts) {
      if (file == l.file) return testsupport::Int16At(dir.read(file), (n - 1) * l.length + l.count);
    }
    ADD_FAILURE() << file;
    return -1;
  }
  testsupport::TempDir dir;
};

}  // namespace programtest
