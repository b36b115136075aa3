#include "runner/report_lines.h"

#include <algorithm>
#include <map>

#include "kit/fixed_point.h"
#include "records/field_kind.h"
#include "records/text.h"
#include "runner/field_forms.h"

namespace runner {
namespace {

constexpr const char* kPageSubtotal = "PAGE SUBTOTAL";
constexpr const char* kReportTotal = "REPORT TOTAL";
constexpr const char* kAllRecords = "ALL RECORDS";
constexpr const char* kPageLabel = "                                PAGE";
constexpr int kNameColumns = 15;
// The printed-lines counter before the first page: above any lines per page, so the first
// record opens a page, and marked so that no page is closed before it.
constexpr int kNoPageYet = 177;

enum Code { kUtility = 0, kCondensed = 1, kWideOn = 2, kWideOff = 3 };

void PadTo(std::string& line, int length) {
  if (static_cast<int>(line.size()) < length) line.resize(static_cast<size_t>(length), ' ');
}

// The value a record adds to a field's total: a number's fixed-point value, or 1 for any other
// field (the total counts the records).
int64_t TotalOf(const ReportField& f, records::RecordView rec) {
  if (!f.number) return 1;
  return records::FixedOfText(records::FieldView(rec, f.span));
}

// The parts of a record, heading or totals line are laid out one field after another; a field
// on a new row first prints the line so far and the empty lines between.
class Lines {
 public:
  Lines(const ReportLayout& layout, const ReportHeader& header, PrintSink& sink)
      : layout_(layout), header_(header), sink_(sink) {}

  // Starts a line at the first field's row.
  void Begin() {
    line_.clear();
    row_ = layout_.order.empty() ? 0 : layout_.order.front().row;
  }
  // Before field f: a new row prints the line (after the code when asked) and the empty lines
  // up to the field's row; returns the lines printed.
  int MoveTo(const ReportField& f, bool condensed) {
    if (f.row == row_) return 0;
    int printed = PrintLine(condensed);
    for (int r = row_ + 1; r < f.row; ++r) {
      sink_.EndLine();
      ++printed;
    }
    row_ = f.row;
    return printed;
  }
  int PrintLine(bool condensed) {
    if (condensed) sink_.Code(header_.codes[kCondensed]);
    sink_.Text(line_);
    sink_.EndLine();
    line_.clear();
    return 1;
  }
  std::string& line() { return line_; }

 private:
  const ReportLayout& layout_;
  const ReportHeader& header_;
  PrintSink& sink_;
  std::string line_;
  int row_ = 0;
};

class LineListing {
 public:
  LineListing(const ReportLayout& layout, const ReportHeader& header, PrintSink& sink)
      : layout_(layout),
        header_(header),
        sink_(sink),
        lines_(layout, header, sink),
        page_(layout.order.size(), 0),
        report_(layout.order.size(), 0) {}

  void Record(records::RecordView rec) {
    if (counter_ > layout_.linesPerPage) {
      if (counter_ != kNoPageYet) ClosePage(true);
      OpenPage();
    }
    lines_.Begin();
    for (size_t k = 0; k < layout_.order.size(); ++k) {
      const ReportField& f = layout_.order[k];
      counter_ += lines_.MoveTo(f, true);
      const std::string_view text = records::FieldView(rec, f.span);
      std::string& line = lines_.line();
      if (f.space < static_cast<int>(text.size())) {
        line.append(text.substr(0, static_cast<size_t>(std::max(f.space, 0))));
      } else {
        line.append(text);
        line.append(static_cast<size_t>(f.space) - text.size(), ' ');
      }
      if (f.total) page_[k] += TotalOf(f, rec);
    }
    counter_ += lines_.PrintLine(false);
  }

  std::vector<int64_t> Finish() {
    if (counter_ > 0) ClosePage(false);
    Line(layout_.dashes);
    TotalsLine(report_, false);
    Line(kReportTotal);
    sink_.Text("\f");
    sink_.Code(header_.codes[kUtility]);
    sink_.EndLine();
    return report_;
  }

 private:
  void Line(std::string_view text) {
    sink_.Text(text);
    sink_.EndLine();
  }

  // The totals line of the page's totals (which then go into the report's and start again at 0)
  // or of the report's.
  void TotalsLine(std::vector<int64_t>& totals, bool page) {
    lines_.Begin();
    for (size_t k = 0; k < layout_.order.size(); ++k) {
      const ReportField& f = layout_.order[k];
      lines_.MoveTo(f, true);
      PadTo(lines_.line(), f.col - 1);
      if (!f.total) continue;
      lines_.line() += TotalText(f, totals[k]);
      if (page) {
        report_[k] += totals[k];
        totals[k] = 0;
      }
    }
    lines_.PrintLine(false);
  }

  void ClosePage(bool formFeed) {
    Line(layout_.dashes);
    TotalsLine(page_, true);
    Line(kPageSubtotal);
    if (!formFeed) return;
    sink_.Text("\f");
    sink_.Code(header_.codes[kUtility]);
    sink_.EndLine();
  }

  void OpenPage() {
    const auto [date, time] = header_.clock();
    ++pageNumber_;
    sink_.Code(header_.codes[kWideOn]);
    sink_.Text(header_.company + " ");
    sink_.Code(header_.codes[kWideOff]);
    Line(date + " " + time);
    sink_.EndLine();
    Line(header_.heading + kPageLabel + records::RightAligned(std::to_string(pageNumber_), 3));
    sink_.EndLine();
    const Selection& selection = header_.selection;
    if (selection.wholeFile) {
      Line(kAllRecords);
    } else {
      for (const Criterion& c : selection.criteria) {
        Line(c.from == c.to ? "For : " + c.from : "From : " + c.from + " to : " + c.to);
      }
    }
    sink_.Code(header_.codes[kCondensed]);
    sink_.EndLine();
    // The column headings, laid out like a record line.
    lines_.Begin();
    for (const ReportField& f : layout_.order) {
      lines_.MoveTo(f, true);
      const int shown = std::min({f.width, f.space, kNameColumns});
      std::string part = f.label.substr(0, static_cast<size_t>(std::max(shown, 0)));
      part.resize(static_cast<size_t>(std::max({f.width, f.space, static_cast<int>(part.size())})),
                  ' ');
      lines_.line() += part;
    }
    lines_.PrintLine(true);
    Line(layout_.dashes);
    counter_ = 0;
  }

  const ReportLayout& layout_;
  const ReportHeader& header_;
  PrintSink& sink_;
  Lines lines_;
  std::vector<int64_t> page_;
  std::vector<int64_t> report_;
  int counter_ = kNoPageYet;
  int pageNumber_ = 0;
};

// Records as forms: every field at its row and column, rows from 0. The names shown before
// fields are made once, and every line is built in one buffer that keeps its room.
class FormListing {
 public:
  FormListing(const ReportLayout& layout, PrintSink& sink) : layout_(layout), sink_(sink) {
    for (const ReportField& f : layout.order) {
      names_.push_back(f.name
                           ? records::RightAligned(records::TrimBlanks(f.label), kNameColumns) + " "
                           : std::string());
    }
  }

  // append(line, f) puts field f's text at the end of the line.
  template <typename Append>
  void Print(Append append) {
    line_.clear();
    int row = 0;
    for (size_t k = 0; k < layout_.order.size(); ++k) {
      const ReportField& f = layout_.order[k];
      if (f.row != row) {
        sink_.Text(line_);
        sink_.EndLine();
        line_.clear();
        for (int r = row + 1; r < f.row; ++r) sink_.EndLine();
        row = f.row;
      }
      PadTo(line_, f.col - 1);
      line_ += names_[k];
      append(line_, f);
    }
    if (!line_.empty()) {
      sink_.Text(line_);
      sink_.EndLine();
    }
  }

 private:
  const ReportLayout& layout_;
  PrintSink& sink_;
  std::vector<std::string> names_;
  std::string line_;
};

// Calls visit with each record of the order that is there and not deleted, until the pass is
// cancelled. A sorted order visits the records at random across the file's image: the coming
// ones are asked for early, as far as the layout's fields reach.
template <typename Visit>
void ForEachLive(const ReportLayout& layout, const records::RecordArray& records,
                 const std::vector<uint32_t>& order, kit::Pass* pass, Visit visit) {
  size_t bytes = 2;  // the deleted mark
  for (const ReportField& f : layout.order)
    bytes = std::max(bytes, static_cast<size_t>(f.span.end) + 1);
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < order.size(); ++k) {
    if (!kit::PassAt(pass, k, order.size())) return;
    if (k + kAhead < order.size()) records.Prefetch(order[k + kAhead], bytes);
    const uint32_t i = order[k];
    if (i < records.Size() && !records::IsDeleted(records[i])) visit(records[i]);
  }
}

}  // namespace

ReportLayout LayoutReport(const records::ReportDefinition& report,
                          const records::DataFileDefinition& file) {
  ReportLayout layout;
  layout.lineListing = report.listingType == records::kListingLine;
  layout.linesPerPage = report.linesPerPage;

  // By row and column; of fields sharing a place the lowest-numbered one.
  std::map<std::pair<int, int>, int> places;
  for (int i = 1; i <= records::kMaxFields; ++i) {
    const int row = report.rows[static_cast<size_t>(i - 1)];
    const int col = report.columns[static_cast<size_t>(i - 1)];
    if (row < 0 || col < 0 || (row == 0 && col == 0)) continue;
    places.emplace(std::make_pair(row, col), i);
  }
  for (const auto& [place, i] : places) {
    const records::FieldSlot& slot = file.field(i);
    ReportField f;
    f.field = i;
    f.row = place.first;
    f.col = place.second;
    f.span = records::FieldBounds(file, i);
    f.width = f.span.Width();
    f.size = slot.size;
    f.decimals = slot.decimals;
    f.number = slot.kind == records::kNumberKind;
    f.total = report.includeTotal[static_cast<size_t>(i - 1)] == 1;
    f.name = report.includeName[static_cast<size_t>(i - 1)] == 1;
    f.label = slot.name.text();
    layout.order.push_back(std::move(f));
  }
  for (size_t k = 0; k < layout.order.size(); ++k) {
    ReportField& f = layout.order[k];
    f.lastOfRow = k + 1 == layout.order.size() || layout.order[k + 1].row != f.row;
    f.space = f.lastOfRow ? f.width : layout.order[k + 1].col - f.col;
  }

  const ReportField* widest = nullptr;
  for (const ReportField& f : layout.order) {
    if (!widest || f.col > widest->col || (f.col == widest->col && f.field < widest->field)) {
      widest = &f;
    }
  }
  layout.width = widest ? std::max(widest->col + widest->width - 1, 0) : 0;
  layout.dashes.assign(static_cast<size_t>(layout.width), '-');
  return layout;
}

std::array<std::string, 4> ReportCodes(const records::SettingsRecord& settings) {
  std::array<std::string, 4> codes;
  for (size_t k = 0; k < codes.size(); ++k) codes[k] = settings.printerCodes[k].text();
  return codes;
}

std::string TotalText(const ReportField& f, int64_t total) {
  const int s = f.size;
  const int d = f.decimals;
  const int space = f.lastOfRow ? s : f.space - d;
  if (space <= s) return kit::FormatFixed(total, space, d);
  std::string text = kit::FormatFixed(total, s, d);
  PadTo(text, space + d);
  return text;
}

std::vector<int64_t> PrintReport(const ReportLayout& layout, const ReportHeader& header,
                                 const records::RecordArray& records,
                                 const std::vector<uint32_t>& order, PrintSink& sink,
                                 kit::Pass* pass) {
  sink.Code(header.codes[kUtility]);
  sink.EndLine();
  if (!layout.lineListing) {
    FormListing forms(layout, sink);
    ForEachLive(layout, records, order, pass, [&](records::RecordView rec) {
      forms.Print([rec](std::string& line, const ReportField& f) {
        line += records::FieldView(rec, f.span);
      });
    });
    return std::vector<int64_t>(layout.order.size(), 0);
  }
  LineListing listing(layout, header, sink);
  ForEachLive(layout, records, order, pass, [&](records::RecordView rec) { listing.Record(rec); });
  return listing.Finish();
}

void PrintAlignmentSample(const ReportLayout& layout, PrintSink& sink) {
  FormListing(layout, sink).Print([](std::string& line, const ReportField& f) {
    line.append(static_cast<size_t>(f.width), 'X');
  });
}

}  // namespace runner
