// The two printouts of the program list: the listing of one program, on the printer or on the
// screen, and "PROGRAMMING HELP" with every definition.
#include <algorithm>
#include <string>
#include <vector>

#include "kit/attributes.h"
#include "kit/dates.h"
#include "kit/prompts.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/printer.h"
#include "kit/screen.h"
#include "kit/settings.h"
#include "programmer/definitions_printout.h"
#include "programmer/designer.h"
#include "programmer/listing_screen.h"
#include "programmer/program_listing.h"

namespace programmer {
namespace {

kit::PrinterTarget Target() { return {kit::Settings().printerFile, kit::Settings().spooler}; }

std::string PrinterName() {
  return kit::Settings().spooler.empty() ? kit::Settings().printerFile : "PRINTER";
}

// Sends the lines to the printer as one job; false (after telling the user) when it fails.
bool Print(const std::vector<std::string>& lines) {
  auto printer = kit::Printer::Open(Target());
  bool ok = printer.has_value();
  if (ok) {
    for (const std::string& line : lines) ok = printer->Line(line) && ok;
    ok = printer->Close() && ok;
  }
  if (!ok) kit::ShowError(PrinterName() + " CANNOT BE WRITTEN  ");
  return ok;
}

}  // namespace

void Designer::PrintProgram(int n) {
  const kit::KeyEvent key = kit::AskKey(kit::attr::kText, "[P]rint,   [D]isplay,  [ESC]ape to quit", 25);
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
  const auto lines = ProgramStore::ReadLines(records::ProgramFileName(p.name));
  if (!lines) {
    flush();
    kit::ShowError("DATA FILE NOT FOUND");
    return;
  }

  ListedProgram program;
  for (size_t i = 0; i < lines->size();) {
    const std::string& line = (*lines)[i];
    const char kind = line.empty() ? ' ' : line[0];
    const size_t length = static_cast<size_t>(records::BlockLength(kind));
    if (kind == '2') {
      const records::LString<20> name = records::BlockName(line);
      const int record = FindName(definitions_.FileNames(), name);
      const auto file = record ? definitions_.File(record) : std::nullopt;
      if (!file) {
        flush();
        kit::ShowError("MISSING FILE : " + name.text());
        return;
      }
      program.files.push_back(*file);
    } else if (kind >= '3' && kind <= '5') {
      ListedBlock block;
      block.name = records::BlockName(line);
      auto c33 = [&](size_t position) { return records::FromC33(static_cast<uint8_t>(line[position - 1])); };
      if (kind == '5') {
        block.fields = {c33(66), 0, 0};  // a chart's records are chosen by its X axis field
        program.charts.push_back(block);
      } else {
        block.fields = {c33(26), c33(27), c33(28)};
        (kind == '3' ? program.screens : program.reports).push_back(block);
      }
    } else if (kind == '6') {
      program.items.push_back(records::DecodeItemLine(line));
    }
    i += length;
  }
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
  names(DefinitionFile::kCharts, [&](int r) { return definitions_.Chart(r); }, all.charts);
  names(DefinitionFile::kScreens, [&](int r) { return definitions_.Screen(r); }, all.screens);
  names(DefinitionFile::kReports, [&](int r) { return definitions_.Report(r); }, all.reports);
  const int files = definitions_.Count(DefinitionFile::kFiles);
  for (int r = 1; r <= files; ++r) {
    const auto file = definitions_.File(r);
    all.dataFiles.push_back(file ? *file : records::NewDataFileDefinition());
  }
  Print(DefinitionsPrintout(kit::CurrentDate(), kit::CurrentTime(), all));
}

}  // namespace programmer
