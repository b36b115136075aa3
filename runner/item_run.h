// What a running item is given: the compiled program (the work files WK31..WK34 and WK55, held
// in memory), the item, its data file's definition, the settings copy (with the program file's
// printer codes and company name) and the open data file. The item loop (item_loop.cpp) builds
// one ItemRun per item and hands it to the handler of the item's kind.
#pragma once

#include <vector>

#include "records/chart_definition.h"
#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "records/program_item.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

namespace runner {

// The compiled program: element k - 1 of each list is record k of its work file.
struct CompiledProgram {
  std::vector<records::DataFileDefinition> files;  // WK31
  std::vector<records::ScreenDefinition> screens;  // WK32
  std::vector<records::ReportDefinition> reports;  // WK33
  std::vector<records::ChartDefinition> charts;    // WK34
  std::vector<records::ProgramItem> items;         // WK55, kinds 3..6 only
};

struct ItemRun {
  const CompiledProgram& program;
  const records::ProgramItem& item;         // definition and file indexes are 1-based positions
  const records::DataFileDefinition& file;  // the item's data file (WK31 record of its index)
  records::SettingsRecord& settings;        // the settings copy of this run of the program
  records::DataFile& data;                  // the item's data file, open (created when absent)
};

// The handlers of the item kinds; each returns when its item is done or abandoned.
void RunScreenItem(ItemRun& run);       // screen transactions
void RunReportItem(ItemRun& run);       // report production
void RunChartItem(ItemRun& run);        // chart display
void RunMaintenanceItem(ItemRun& run);  // sort, clear, add data to EOF, compress

}  // namespace runner
