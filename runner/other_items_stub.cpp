// Until reports, charts and file maintenance are built, their items end at once with a word.
// Weak, so that the real handlers take their place as soon as they are linked in.
#include "kit/messages.h"
#include "runner/item_run.h"

namespace runner {

__attribute__((weak)) void RunReportItem(ItemRun&) {
  kit::ShowError("REPORTS ARE NOT BUILT YET  ");
}

__attribute__((weak)) void RunChartItem(ItemRun&) {
  kit::ShowError("CHARTS ARE NOT BUILT YET  ");
}

__attribute__((weak)) void RunMaintenanceItem(ItemRun&) {
  kit::ShowError("FILE MAINTENANCE IS NOT BUILT YET  ");
}

}  // namespace runner
