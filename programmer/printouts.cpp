// The two printouts of the program list: the listing of one program, on the printer or on the
// screen, and "PROGRAMMING HELP" with every definition.
#include <algorithm>
#include <string>
#include <vector>

#include "kit/attributes.h"
#include "kit/dates.h"
#include "kit/help_pages.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/printer.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "programmer/definitions_printout.h"
#include "programmer/designer.h"
#include "programmer/listing_screen.h"
#include "programmer/program_listing.h"

namespace programmer {
namespace {

// Sends the lines to the printer as one job; false (after telling the user) when it fails.
bool Print(const std::vector<std::string>& lines) {
  return kit::PrintJob([&](kit::Printer& printer) {
    for (const std::string& line : lines) printer.Line(line);
    return true;
  });
}

}  // namespace

void Designer::PrintProgram(int n) {
  const kit::KeyEvent key = kit::AskKey(kit::attr::kText, "[P]rint,   [D]isplay,  [ESC]ape to quit",
                                        kit::help::kProgramListing);
  if (key.IsEscape()) return;
  const bool toScreen = key.IsLetter('D');

  const records::ProgramRecord& p = store_.Program(n);
  std::vector<std::string> out;
  // On paper the listing starts on a new page.
  if (!toScreen) out.push_back("\f");
  out.push_back(ListingTitle(p.name.text(), p.description.text()));

  // What is written before a failure stays written, as on a printer.
  auto flush = [&] {
    if (toScreen) {
      ShowListing(out);
    } else {
      Print(out);
    }
  };
  const auto read = ProgramStore::ReadProgram(p);
  // A program file that is there but cannot be read is told as such, not as a missing one.
  if (const auto* message = std::get_if<std::string>(&read)) {
    flush();
    kit::ShowError(*message);
    return;
  }
  const auto* contents = std::get_if<std::optional<records::ProgramContents>>(&read);
  if (!*contents) {
    flush();
    kit::ShowError("DATA FILE NOT FOUND");
    return;
  }

  // Each data file as it is defined now; the names of the fields come from there.
  ListedProgram program;
  for (const records::DataFileDefinition& block : (*contents)->files) {
    const int record = records::FindName(definitions_.Names().files, block.name);
    const auto file = record ? definitions_.File(record) : std::nullopt;
    if (!file) {
      flush();
      kit::ShowError("MISSING FILE : " + block.name.text());
      return;
    }
    program.files.push_back(*file);
  }
  for (const records::ScreenBlock& b : (*contents)->screens) {
    program.screens.push_back({b.screen.name, {b.screen.enteredBy, 0, 0}});
  }
  for (const records::ReportBlock& b : (*contents)->reports) {
    const auto& f = b.report.selectionFields;
    program.reports.push_back({b.report.name, {f[0], f[1], f[2]}});
  }
  // A chart's records are chosen by its X axis field.
  for (const records::ChartBlock& b : (*contents)->charts) {
    program.charts.push_back({b.chart.name, {b.chart.xField, 0, 0}});
  }
  program.items = (*contents)->items;
  for (std::string& line : ProgramListing(program)) out.push_back(std::move(line));
  if (toScreen) {
    out.emplace_back();
    ShowListing(out);
    return;
  }
  Print(out);
}

void Designer::PrintDefinitions() {
  kit::ShowError("PREPARE PRINTER FOR HELP PRINTING,   ");
  DefinitionsOnFile all;
  auto names = [&](DefinitionFile file, auto read, std::vector<records::LString<20>>& out) {
    const int count = definitions_.Count(file);
    for (int r = 1; r <= count; ++r) {
      const auto def = read(r);
      out.push_back(def ? def->name : records::LString<20>{});
    }
  };
  names(
      DefinitionFile::kCharts, [&](int r) { return definitions_.Chart(r); }, all.charts);
  names(
      DefinitionFile::kScreens, [&](int r) { return definitions_.Screen(r); }, all.screens);
  names(
      DefinitionFile::kReports, [&](int r) { return definitions_.Report(r); }, all.reports);
  const int files = definitions_.Count(DefinitionFile::kFiles);
  for (int r = 1; r <= files; ++r) {
    const auto file = definitions_.File(r);
    all.dataFiles.push_back(file ? *file : records::NewDataFileDefinition());
  }
  Print(DefinitionsPrintout(kit::CurrentDate(), kit::CurrentTime(), all));
}

}  // namespace programmer
