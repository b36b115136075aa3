// A chart item: the sums of a numeric field over periods of a date field, as bars on the text
// screen, for the records whose date lies in the range the user gives (F7: every record). The
// rules are chart_periods.h; this is the screen.
#include <string>
#include <vector>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/dates.h"
#include "kit/frame.h"
#include "kit/messages.h"
#include "kit/pass.h"
#include "kit/screen.h"
#include "records/data_record.h"
#include "runner/chart_periods.h"
#include "runner/file_locks.h"
#include "runner/item_run.h"
#include "runner/program_compile.h"
#include "runner/select_records.h"
#include "runner/selection_screen.h"

namespace runner {
namespace {

constexpr uint8_t kBarTop = kit::attr::kBar;
constexpr const char kInvalidDates[] = "INVALID DATES";
// The range F7 starts from: the latest and the earliest date of the system's years, so that the
// records' own earliest and latest dates take their places in any year.
constexpr const char kWholeFrom[] = "12-31-99";
constexpr const char kWholeTo[] = "01-01-00";

void Put(int row, int col, uint8_t ch, uint8_t attr) {
  kit::WriteAt(row, col, 1, attr, std::string(1, static_cast<char>(ch)));
}

void DrawAxes() {
  kit::FillArea({.top = 5, .left = 1, .bottom = 21, .right = 78}, ' ');
  Put(6, 15, kit::box::kArrowUp, kit::attr::kText);
  Put(kAxisRow, 75, kit::box::kArrowRight, kit::attr::kText);
  for (int row = 7; row <= 20; ++row) Put(row, 15, kit::box::kDown, kit::attr::kText);
  kit::WriteLine(kAxisRow, 13, kit::attr::kText, std::string(62, kit::box::kAcross));
  Put(kAxisRow, 15, kit::box::kCross, kit::attr::kText);
}

void DrawBar(const BarPlace& at, const std::string& start, int64_t sum, int height) {
  kit::WriteLine(20, at.col, kit::attr::kLabel1, start);
  const size_t width = static_cast<size_t>(at.width);
  if (sum > 0)
    kit::WriteLine(kAxisRow, at.col, kit::attr::kText,
                   std::string(width, kit::box::kUpperHalfBlock));
  if (height <= 0) return;
  kit::WriteLine(kAxisRow - 1 - height, at.col + 1, kBarTop, std::string(width, ' '));
  for (int row = kAxisRow - 1 - height; row < kAxisRow; ++row) {
    Put(row, at.col + at.width, ' ', kBarTop);
  }
  for (int row = kAxisRow - height; row < kAxisRow; ++row) {
    kit::WriteLine(row, at.col, kit::attr::kText, std::string(width, kit::box::kFullBlock));
  }
}

}  // namespace

void RunChartItem(ItemRun& run) {
  kit::FrameScreen(run.settings.companyName.text(), kit::attr::kText);
  const records::ChartDefinition& chart =
      run.program.charts[static_cast<size_t>(TableIndex(run.item.definition) - 1)];
  const int x = chart.xField;
  const int y = chart.yField;

  // The sums are taken under the file's shared lock, so that no rewrite changes it under them.
  std::optional<HeldFiles> reading = HoldFile(run.data, false);
  if (!reading) return;
  // The range is asked as every selection is, but the records are taken by their dates: a
  // range over the turn of a year holds dates whose texts lie outside it.
  std::optional<Selection> selection = AskSelectionOnScreen(run.file, 1, {x, 0, 0});
  kit::FillArea({.top = 1, .left = 0, .bottom = 21, .right = 79}, ' ');
  kit::FillArea({.top = 0, .left = 0, .bottom = kit::kFrameBottomRow, .right = 0}, ' ');
  kit::FillArea({.top = 0, .left = 79, .bottom = kit::kFrameBottomRow, .right = 79}, ' ');
  kit::WriteLine(2, 20, kit::attr::kLabel1, chart.heading.text());
  if (!selection) return;
  // Taking the records, finding the range of dates, the sums.
  std::optional<kit::Pass> pass;
  pass.emplace({1, 1, 1});
  std::optional<WorkSet> work = TakeRecords(run.data, WholeFile(), &*pass);
  if (!work) return;
  const std::vector<uint32_t>& shown = work->order.shown;

  const records::FieldSpan xSpan = records::FieldBounds(run.file, x);
  const records::FieldSpan ySpan = records::FieldBounds(run.file, y);
  const records::RecordArray all = work->Records();
  auto dateOf = [&](uint32_t i) { return records::FieldText(all[i], xSpan); };

  std::string from = kWholeFrom;
  std::string to = kWholeTo;
  if (selection->wholeFile || selection->criteria.empty()) {
    for (size_t k = 0; k < shown.size(); ++k) {
      if (!kit::PassAt(&*pass, k, shown.size())) {
        kit::ShowError(kCancelled);
        return;
      }
      const std::string d = dateOf(shown[k]);
      if (!kit::IsRealDate(d)) continue;
      if (DayNumberOf(d) < DayNumberOf(from)) from = d;
      if (DayNumberOf(d) > DayNumberOf(to)) to = d;
    }
  } else {
    from = selection->criteria.front().from;
    to = selection->criteria.front().to;
  }
  pass->NextStage();
  if (!kit::IsRealDate(from) || !kit::IsRealDate(to) || DayNumberOf(to) < DayNumberOf(from)) {
    kit::ShowError(kInvalidDates);
    return;
  }

  const ChartPeriods periods = PeriodsOf(from, to);
  const int n = static_cast<int>(periods.starts.size());
  std::vector<int64_t> sums(static_cast<size_t>(n), 0);
  for (size_t at = 0; at < shown.size(); ++at) {
    if (!kit::PassAt(&*pass, at, shown.size())) {
      kit::ShowError(kCancelled);
      return;
    }
    const uint32_t i = shown[at];
    const std::string d = dateOf(i);
    if (!kit::IsRealDate(d)) continue;
    const int k = periods.PeriodOf(DayNumberOf(d));
    if (k < 0) continue;
    sums[static_cast<size_t>(k)] += records::FixedOfText(records::FieldView(all[i], ySpan));
  }
  pass.reset();
  reading.reset();
  const ChartScale scale = ScaleOf(sums);
  const int decimals = y >= 1 && y <= records::kMaxFields ? run.file.field(y).decimals : 0;

  DrawAxes();
  if (scale.unit > 0) {
    int64_t value = scale.highest;
    for (int row = kTopLabelRow; row <= kAxisRow; row += 2, value -= scale.unit) {
      kit::WriteLine(row, 1, kit::attr::kLabel1, YLabel(value, decimals));
    }
  }
  kit::WriteLine(kAxisRow, 1, kit::attr::kLabel1, YLabel(scale.lowest, decimals));
  if (y >= 1 && y <= records::kMaxFields) {
    kit::WriteLine(5, 1, kit::attr::kText, run.file.field(y).name.text());
  }
  if (x >= 1 && x <= records::kMaxFields) {
    kit::WriteLine(21, 58, kit::attr::kText, run.file.field(x).name.text());
  }
  for (int k = 1; k <= n; ++k) {
    const int64_t sum = sums[static_cast<size_t>(k - 1)];
    DrawBar(BarPlaceOf(k, n), periods.starts[static_cast<size_t>(k - 1)], sum,
            BarHeight(sum, scale));
  }
  kit::ShowError(" ");
}

}  // namespace runner
