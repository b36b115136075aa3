// LVDEF's chart designer (PAR1 3) end to end: what it leaves in GLORVEN, what it shows, and the
// checks of the two axis fields.
#include <gtest/gtest.h>

#include <string>

#include "records/chart_definition.h"
#include "tests/e2e/designer_fixture.h"

using designertest::Byte;
using designertest::kToOwnFields;
using designertest::Pad;
using designertest::ShowsMessage;
using designertest::Str;
using testsupport::Int16At;
using testsupport::LStringAt;
using testsupport::RunResult;
using testsupport::ScreenDump;

namespace {

// Plays scripted keys into the chart designer and then compares two results: the screens dumped on
// the way and the bytes left in GLORVEN. The first test builds a chart from nothing; the others
// put Trend charts into the file with WriteChart before Run starts the designer, so that the
// stored bytes before and after can be compared. The exit status is asserted before a dump is
// looked up, as a failed run may not have reached it.
constexpr size_t kRecord = records::kChartLength;

// Y by AMOUNT (field 3), X by SINCE (field 4).
records::ChartDefinition Trend(const std::string& file = "CUSTOMERS") {
  records::ChartDefinition c = records::NewChart();
  c.name.set(Pad("TREND", 20));
  c.dataFileName.set(Pad(file, 20));
  c.heading.set(Pad("SALES BY MONTH", 40));
  // Field numbers count from 1 in the order of the data file's definition, and 0 stands for an
  // axis without a field. X comes before Y in the record too, at bytes 86 and 87.
  c.xField = 4;
  c.yField = 3;
  return c;
}

class ChartDesigner : public designertest::Designer {
 protected:
  RunResult Run(const std::string& script) { return Designer::Run("3", script); }
  void WriteChart(const records::ChartDefinition& c) {
    // Replaces the whole file by this one record; a test that needs a second chart appends it
    // itself.
    dir.write("GLORVEN", Str(records::EncodeChart(c)));
  }
};

TEST_F(ChartDesigner, ChartWithADateXAndANumericYKeepsThemAtTheirOffsets) {
  const RunResult r =
      Run("<Enter>TREND<Enter><Down><Enter>SALES BY MONTH<Enter>"
          "<Down><Enter><Enter>"                            // file row, CUSTOMERS, its fields
          "<Down><Down><F1><Down><F2><Enter><Dump:fields>"  // Y by AMOUNT, X by SINCE
          "<Esc><Esc><Down><Enter><Esc><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const std::string f = dir.read("GLORVEN");
  ASSERT_EQ(f.size(), kRecord);
  EXPECT_EQ(LStringAt(f, 0), Pad("TREND", 20));
  EXPECT_EQ(LStringAt(f, 22), Pad("CUSTOMERS", 20));
  EXPECT_EQ(LStringAt(f, 44), Pad("SALES BY MONTH", 40));
  EXPECT_EQ(Byte(f, 86), 4);
  EXPECT_EQ(Byte(f, 87), 3);
  EXPECT_EQ(Int16At(f, 88), 0);
  EXPECT_EQ(Byte(f, 90), 1);

  const ScreenDump& fields = Screen(r, "fields");
  EXPECT_NE(fields.row(23).find("F1 - select numeric field for Y axile,  "), std::string::npos);
  EXPECT_EQ(fields.at(5, 49, 15), Pad("AMOUNT", 15));
  EXPECT_EQ(fields.attr(5, 49), 0x1E);
  EXPECT_EQ(fields.at(6, 49, 15), Pad("SINCE", 15));
  EXPECT_EQ(fields.attr(6, 49), 0x1F);
  EXPECT_EQ(fields.at(18, 43, 22), " 4.SINCE       \u2502D  8\u2502 ");

  const ScreenDump& list = Screen(r, "list");
  struct Label {
    int row, col;
    const char* text;
    uint8_t attr;
  };
  for (const Label& l : {Label{1, 1, "Chart name", 0x1B}, Label{1, 23, "Chart layout", 0x1C},
                         Label{4, 24, "Heading :", 0x1F}, Label{4, 34, "SALES BY MONTH", 0x1B},
                         Label{5, 29, "      Axile YY by : AMOUNT", 0x1F},
                         Label{6, 29, "      Axile XX by : SINCE", 0x1F},
                         Label{13, 59, "Size", 0x1D}, Label{13, 64, "   ", 0x1F}}) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(list.at(l.row, l.col, static_cast<int>(std::string(l.text).size())), l.text);
    EXPECT_EQ(list.attr(l.row, l.col), l.attr);
  }
  // The lines stop at column 63.
  EXPECT_EQ(list.at(12, 63, 2), "\u2510 ");
  EXPECT_EQ(list.at(14, 63, 2), "\u2524 ");
  EXPECT_EQ(list.at(13, 63, 1), "\u2502");
  EXPECT_EQ(list.at(12, 79, 1), "\u2551");
}

TEST_F(ChartDesigner, AnAxisRefusesAFieldOfTheWrongKind) {
  struct Case {
    const char* name;
    int field;
    const char* key;
    const char* message;
  };
  const Case cases[] = {
      {"a date field for Y", 4, "<F1>", "Y axile must be a NUMERIC field "},
      {"an alphanumeric field for Y", 1, "<F1>", "Y axile must be a NUMERIC field "},
      {"a numeric field for X", 5, "<F2>", "X axile must be DATE field "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so every refusal is tried on the same valid chart.
    WriteChart(Trend());
    std::string script = kToOwnFields;
    for (int i = 1; i < c.field; ++i) script += "<Down>";
    script += std::string(c.key) + "<Dump:msg>x<Enter><Esc><Esc><Esc><Esc>";
    const RunResult r = Run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(ShowsMessage(Screen(r, "msg"), c.message)) << Screen(r, "msg").row(23);
    // The refused key must leave the axis as it was, not clear it.
    EXPECT_EQ(dir.read("GLORVEN"), Str(records::EncodeChart(Trend())));
  }
}

TEST_F(ChartDesigner, AnotherDataFileClearsTheAxesAndKeepsTheHeading) {
  WriteChart(Trend());
  // The list opens on CUSTOMERS, and one step down picks ORDERS. The dump comes right after the
  // choice, before the chart is saved.
  const RunResult r = Run("<Enter><Up><Up><Enter><Down><Enter><Dump:chosen><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "chosen");
  EXPECT_EQ(s.at(4, 34, 40), Pad("SALES BY MONTH", 40));
  EXPECT_EQ(s.at(5, 49, 15), std::string(15, ' '));
  const std::string f = dir.read("GLORVEN");
  EXPECT_EQ(LStringAt(f, 22), Pad("ORDERS", 20));
  EXPECT_EQ(LStringAt(f, 44), Pad("SALES BY MONTH", 40));
  // A field number means something only within one file: 4 is SINCE in CUSTOMERS but would point
  // at an unrelated field of ORDERS, or at none.
  EXPECT_EQ(Byte(f, 86), 0);
  EXPECT_EQ(Byte(f, 87), 0);
  EXPECT_EQ(Byte(f, 90), 1);
}

TEST_F(ChartDesigner, AChartOnAFileNotInTheDictionaryShowsNeitherHeadingNorAxesButKeepsThem) {
  records::ChartDefinition other = Trend();
  other.name.set(Pad("OTHER", 20));
  WriteChart(Trend("GONE"));
  // The second chart is on CUSTOMERS, which is defined, so passing over it paints a heading and
  // axes that the first chart must then wipe.
  dir.write("GLORVEN", dir.read("GLORVEN") + Str(records::EncodeChart(other)));
  const std::string before = dir.read("GLORVEN");
  // From the chart with a heading to the one without, then a new chart.
  const RunResult r = Run("<Down><Up><Dump:gone>A<Dump:new><Esc><Enter><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& gone = Screen(r, "gone");
  EXPECT_EQ(gone.at(3, 49, 20), Pad("TREND", 20));
  EXPECT_EQ(gone.at(4, 34, 40), std::string(40, ' '));
  EXPECT_EQ(gone.at(5, 49, 15), std::string(15, ' '));
  EXPECT_EQ(gone.at(6, 49, 15), std::string(15, ' '));
  EXPECT_EQ(gone.at(10, 49, 20), Pad("GONE", 20));
  EXPECT_EQ(Screen(r, "new").at(4, 34, 40), std::string(40, ' '));
  // Both records stay byte for byte, heading and axis numbers included, and the new chart given up
  // with ESC adds none.
  EXPECT_EQ(dir.read("GLORVEN"), before);
}

}  // namespace
