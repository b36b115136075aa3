// A report item: the records of the data file that the user selects, sorted by the report's two
// sort fields, printed by the report form (report_lines.h) as one print job. A form listing may
// first print sample forms, one job each, until the paper sits right.
#include <functional>
#include <string>

#include "kit/attributes.h"
#include "kit/dates.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/pass.h"
#include "kit/printer.h"
#include "kit/screen.h"
#include "runner/file_locks.h"
#include "runner/item_run.h"
#include "runner/printer_sink.h"
#include "runner/program_compile.h"
#include "runner/report_lines.h"
#include "runner/select_records.h"

namespace runner {
namespace {

constexpr const char kSelectedBy[] = " Data for report is selected by ";
constexpr const char kPreparePrinter[] = "PREPARE PRINTER FOR REPORT PRINTING";
constexpr const char kSetForm[] = "Do You wish to set form for report (Y/N)?";
constexpr const char kMoreAlignment[] = "MORE ALIGMENT (Y/N)?";
constexpr const char kAnswerYesOrNo[] = "Answer Yes or No,    ";

void BlankWorkArea() { kit::FillArea(kit::kWorkArea, ' '); }

// What the user is told of a report cancelled before its job was whole.
constexpr const char kNothingPrinted[] = "CANCELLED - NOTHING PRINTED  ";

// One print job of what `print` writes; print returns false to take the job back.
void Print(const std::function<bool(PrintSink&)>& print) {
  kit::PrintJob([&](kit::Printer& printer) {
    PrinterSink sink(printer);
    return print(sink);
  });
}

}  // namespace

void RunReportItem(ItemRun& run) {
  const records::ReportDefinition& report =
      run.program.reports[static_cast<size_t>(TableIndex(run.item.definition) - 1)];
  kit::FillArea({.top = 1, .left = 0, .bottom = 21, .right = 79}, ' ');
  kit::FillArea({.top = 0, .left = 0, .bottom = kit::kFrameBottomRow, .right = 0}, ' ');
  kit::FillArea({.top = 0, .left = 79, .bottom = kit::kFrameBottomRow, .right = 79}, ' ');
  kit::WriteLine(2, 30, kit::attr::kLabel2, report.name.text());
  kit::WriteLine(4, 20, kit::attr::kText, kSelectedBy);

  // The report reads its file under the file's shared lock, from the taking of its records to
  // the end of its printing, so that it prints the file as no rewrite changed it.
  const std::optional<HeldFiles> reading = HoldFile(run.data, false);
  if (!reading) return;
  const auto& f = report.selectionFields;
  // The taking of the records and their sort are one pass, the printing another.
  const bool sorted = report.sortFields[0] > 0 || report.sortFields[1] > 0;
  std::optional<SelectedRecords> selected =
      SelectRecords(run.file, run.data, 3, {f[0], f[1], f[2]}, {1, sorted ? 2 : 0});
  if (!selected) return;
  WorkSet& work = selected->work;
  if (sorted &&
      !SortWork(work.Records(), SortKeyOf(run.file, report.sortFields[0]),
                SortKeyOf(run.file, report.sortFields[1]), work.order, selected->pass.get())) {
    kit::ShowError(kCancelled);
    return;
  }
  selected->pass.reset();
  const ReportLayout layout = LayoutReport(report, run.file);

  BlankWorkArea();
  kit::WriteLine(10, 10, kit::attr::kText, kPreparePrinter);
  kit::ShowError(" ");

  if (!layout.lineListing) {
    kit::WriteLine(12, 10, kit::attr::kAlarm, kSetForm);
    for (;;) {
      const kit::KeyEvent key = kit::GetKey(kit::attr::kPrompt, kAnswerYesOrNo);
      if (key.IsEscape()) return;
      if (!key.IsLetter('Y')) break;
      Print([&](PrintSink& sink) {
        PrintAlignmentSample(layout, sink);
        return true;
      });
      BlankWorkArea();
      kit::WriteLine(10, 10, kit::attr::kText, kMoreAlignment);
    }
  }

  ReportHeader header;
  header.company = run.settings.companyName.text();
  header.heading = report.heading.text();
  header.codes = ReportCodes(run.settings);
  header.selection = selected->selection;
  header.clock = [] { return std::make_pair(kit::CurrentDate(), kit::CurrentTime()); };
  // Printing a large file takes a while, and no key is asked until it is done.
  kit::Pass pass;
  bool cancelled = false;
  Print([&](PrintSink& sink) {
    PrintReport(layout, header, work.Records(), work.order.shown, sink, &pass);
    // A job cancelled is taken back whole, as a failed one is.
    cancelled = pass.Cancelled();
    return !cancelled;
  });
  if (cancelled) kit::ShowError(kNothingPrinted);
}

}  // namespace runner
