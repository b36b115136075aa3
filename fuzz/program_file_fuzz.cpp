// A program file, read as the runner's compile and LVPROG's load read it (records/program_file.h,
// records/program_uses.h): any file gives contents within what a program can hold (30 data files,
// 15 screens, reports, charts and items of kinds 3 to 6, every text within its field); written out
// again and read back they are the same; and the load, finding each block by its own name, refuses
// the program or gives items whose definitions are among the program's own.
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/temp_file.h"
#include "records/program_file.h"
#include "records/program_uses.h"

namespace {

template <int N>
void CheckText(const records::LString<N>& s) {
  FUZZ_CHECK(s.length <= N);
}

void CheckLimits(const records::ProgramContents& c) {
  FUZZ_CHECK(c.files.size() <= records::kMaxProgramFiles);
  FUZZ_CHECK(c.screens.size() <= records::kMaxProgramBlocks);
  FUZZ_CHECK(c.reports.size() <= records::kMaxProgramBlocks);
  FUZZ_CHECK(c.charts.size() <= records::kMaxProgramBlocks);
  FUZZ_CHECK(c.items.size() <= records::kMaxProgramItems);
  for (const auto& item : c.items) FUZZ_CHECK(records::IsProgramItemKind(item.kind));
  if (c.header) {
    CheckText(c.header->description);
    CheckText(c.header->companyName);
    for (const auto& code : c.header->printerCodes) CheckText(code);
  }
  for (const auto& f : c.files) {
    CheckText(f.name);
    for (const auto& slot : f.fields) CheckText(slot.name);
  }
}

bool WithinList(int record, size_t count) {
  return record >= 1 && record <= static_cast<int>(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto read = records::ReadProgramFile(InputFile(data, size));
  FUZZ_CHECK(read.has_value());
  const records::ProgramContents& contents = *read;
  CheckLimits(contents);

  records::ProgramContents again = records::ParseProgramLines(records::ProgramLines(contents));
  again.overflow = contents.overflow;  // the reader's marks of what it could not keep
  again.cutShort = contents.cutShort;
  FUZZ_CHECK(again == contents);

  // The definitions on disk are the program's own blocks, in their order.
  records::NameTables tables;
  for (const auto& f : contents.files) tables.files.push_back(f.name);
  for (const auto& s : contents.screens) tables.screens.push_back(s.screen.name);
  for (const auto& r : contents.reports) tables.reports.push_back(r.report.name);
  for (const auto& g : contents.charts) tables.charts.push_back(g.chart.name);
  auto named = [&](const auto& blocks, auto of) {
    return [&blocks, of](int n) -> std::optional<records::LString<20>> {
      if (!WithinList(n, blocks.size())) return std::nullopt;
      return of(blocks[static_cast<size_t>(n - 1)]);
    };
  };
  const records::DataFilesNamed dataFiles{
      named(contents.screens, [](const records::ScreenBlock& b) { return b.screen.dataFileName; }),
      named(contents.reports, [](const records::ReportBlock& b) { return b.report.dataFileName; }),
      named(contents.charts, [](const records::ChartBlock& b) { return b.chart.dataFileName; })};
  const auto loaded = records::LoadProgram(contents, tables, dataFiles);
  if (const auto* program = std::get_if<records::LoadedProgram>(&loaded)) {
    FUZZ_CHECK(program->items.size() <= records::kMaxProgramItems);
    for (int r : program->used.files) FUZZ_CHECK(WithinList(r, tables.files.size()));
    for (int r : program->used.screens) FUZZ_CHECK(WithinList(r, tables.screens.size()));
    for (int r : program->used.reports) FUZZ_CHECK(WithinList(r, tables.reports.size()));
    for (int r : program->used.charts) FUZZ_CHECK(WithinList(r, tables.charts.size()));
  }
  const records::UsedDefinitions uses = records::ProgramUses(contents, tables);
  for (int r : uses.files) FUZZ_CHECK(WithinList(r, tables.files.size()));
  for (int r : uses.screens) FUZZ_CHECK(WithinList(r, tables.screens.size()));
  return 0;
}
