// The printed report: a report form turned into printer text, apart from the screen that asks for
// it and from the printer that takes it.
//
// A line listing prints the records one line (or one group of lines, by the fields' rows) each,
// under a page header, with a dash line, the page's subtotals and "PAGE SUBTOTAL" at the end of
// every page, and the report total at the end. A form listing prints each record as a block of
// lines with every field at its row and column, for pre-printed forms. Both start with the
// "Utility" code on a line of its own.
//
// Totals are 64-bit, so no total wraps however many records are summed; a total that needs more
// positions than its column has takes them, as every number of the system does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/pass.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/report_definition.h"
#include "records/settings.h"
#include "runner/selection.h"

namespace runner {

// Where printed text goes: text, the printer's control codes and line ends apart, so that the
// printer gets the codes and the plain copy leaves them out.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual void Text(std::string_view text) = 0;
  virtual void Code(std::string_view bytes) = 0;
  virtual void EndLine() = 0;  // CR LF on the printer
};

// One field of the report's printing order.
struct ReportField {
  int field = 0;  // field number 1..100
  int row = 0;
  int col = 0;
  records::FieldSpan span;
  int width = 0;  // its width in a record
  int size = 0;   // as defined
  int decimals = 0;
  bool number = false;  // kind "N": totals sum the values, otherwise they count records
  bool total = false;   // include-total flag
  bool name = false;    // include-name flag
  std::string label;    // the field name as stored
  // The columns up to the next field on the same row (col[next] - col), or the field's width
  // for the last field of its row.
  int space = 0;
  bool lastOfRow = true;
};

struct ReportLayout {
  bool lineListing = true;
  int linesPerPage = 0;
  // The fields by row and column; a field without a row and a column (both 0) is not printed,
  // and of fields sharing a place only the lowest-numbered one is.
  std::vector<ReportField> order;
  int width = 0;       // the greatest column's field: column + width - 1
  std::string dashes;  // width "-" characters
};

ReportLayout LayoutReport(const records::ReportDefinition& report,
                          const records::DataFileDefinition& file);

// What the page headers print besides the layout.
struct ReportHeader {
  std::string company;  // the settings copy's company name
  std::string heading;  // the report's heading as stored
  // Printer codes 1 "Utility", 2 "Condensed", 3 "Dble width on" and 4 "Dble width off".
  std::array<std::string, 4> codes;
  Selection selection;  // "ALL RECORDS" or each range
  // Today's date and the time ("MM-DD-YY", "HH:MM:SS"), taken at every page header.
  std::function<std::pair<std::string, std::string>()> clock;
};

// The codes of the settings copy.
std::array<std::string, 4> ReportCodes(const records::SettingsRecord& settings);

// TotalText: a field's total in its column of a totals line.
std::string TotalText(const ReportField& f, int64_t total);

// The report over the records in the order given (deleted records are passed over): the
// "Utility" code line, then the line or form listing. It returns the report totals of the
// fields (0 for the others), in layout order. The printing is a pass (pass.h), if one is given:
// when the user cancels it, it stops where it is and the job is to be taken back.
std::vector<int64_t> PrintReport(const ReportLayout& layout, const ReportHeader& header,
                                 const records::RecordArray& records,
                                 const std::vector<uint32_t>& order, PrintSink& sink,
                                 kit::Pass* pass = nullptr);

// The alignment test of a form listing: one record of the form with every field shown as "X"
// over its width.
void PrintAlignmentSample(const ReportLayout& layout, PrintSink& sink);

}  // namespace runner
