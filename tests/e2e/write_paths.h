// Every operation of the system that writes a file, as a row of one table, run by the disk fault
// test (each call that changes a file made to fail in turn), the kill test (the program killed
// at each of those calls, and at random moments) and the power loss test (every state a power cut
// after each of those calls may leave). A row is the user's keys from the start of a program to
// its end, on a data directory that holds a file of every kind.
//
// To add a write path (a runner item, the import): one row in WritePaths() below, with the keys
// (or the command's arguments) that run it once without faults and end with exit status 0, and
// the files it changes. Once a call has failed the user's keys become "<Dump><Esc>" again and
// again (look, and leave); a path that nobody is told of must still end with the new files when
// the user's own keys go on. Name in `scratch` the work files a kill may leave, in `next` the
// start that finishes a change cut short (where the path writes through a journal), in `prepare`
// what the row's directory needs beyond CommonDirectory() (a data file for the runner: add it
// there when several rows need it). The corpus test then asks for the row's files as new seeds
// (LORVEN_WRITE_CORPUS=1). For example:
//
//   {.id = "RunnerScreenAddsARecord",
//    .run = {"LVRUN", {}, "<Enter><Enter>SMITH<Enter>Y...<Esc><Esc><Esc>"},
//    .changes = {"D1000"},
//    .scratch = {"WK0", "WK1", "WK2", "WK31", "WK32", "WK33", "WK34", "WK55", "D1000.NEW"}},
//   {.id = "DriverImports", .run = {"lorven", {"import", ...}, ""}, .changes = {"D1000"}},
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "records/line_layout.h"
#include "records/program_file.h"
#include "records/program_name.h"
#include "tests/e2e/items_fixture.h"
#include "tests/e2e/program_designer_fixture.h"
#include "tests/support/e2e.h"

namespace writepaths {

using designertest::Pad;
using designertest::Str;

// The files of a data directory: name to bytes (every regular file but the tests' dot files).
using Files = std::map<std::string, std::string>;

inline Files Snapshot(const testsupport::TempDir& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') continue;
    files[name] = entry.is_regular_file() ? dir.read(name) : "<not a regular file>";
  }
  return files;
}

// Makes the directory hold exactly these files (the dot files stay).
inline void Lay(const testsupport::TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : Snapshot(dir)) {
    if (!files.count(name)) std::filesystem::remove_all(dir.file(name));
  }
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

struct Start {
  std::string program;  // LVMENU, LVDEF, LVPROG, LVRUN or lorven
  std::vector<std::string> args;
  std::string script;
};

struct WritePath {
  std::string id;  // a test name
  Start run;
  // The files a run without faults changes: the row's own check that it writes what it says.
  std::vector<std::string> changes = {};
  // The next start, which finishes a change that the program's journal holds; none when the
  // path writes without one.
  std::optional<Start> next = std::nullopt;
  // Scratch files that a kill may leave (they are never taken for the user's files).
  std::set<std::string> scratch = {};
  // Files that take print jobs: besides the old and the new contents they may hold the old ones
  // and the new job cut at the end of a line (a listing stops at the first part it cannot read,
  // printing what it has, as a printer would).
  std::set<std::string> printed = {};
  // Turns the common directory into this row's starting point.
  std::function<void(Files&)> prepare = nullptr;
};

// ---- the data directory every row starts from ---------------------------------------------

// SALES, "MONTHLY WORK": a screen item on ENTRY, the report MONTHLY, the chart TREND, and the
// records of CUSTOMERS added to ARCHIVE.
inline const std::string kBuildSales =
    "SALES<Enter>MONTHLY WORK<Enter>"
    "<Enter>1<Enter>2"
    "<Enter>2<Enter>"
    "<Enter>3<Enter>"
    "<Enter>4"
    "3<Enter><Down><Enter><F3><Esc>"
    "<Esc>";

// Settings, help, three data files (STOCK used by no program), two screens, two reports and two
// charts (BROWSE, SPARE and IDLE unused), and the program SALES, saved by LVPROG.
inline const Files& CommonDirectory() {
  static const Files files = [] {
    testsupport::TempDir dir;
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    dir.write("SLORVEN", Str(records::EncodeSettings(records::DefaultSettings())));
    dir.write("FLORVEN", programtest::TwoDataFiles() +
                             designertest::DataFile(1002, "STOCK", {{"ITEM", 'A', 10}}));
    dir.write("QLORVEN", programtest::ScreenRecord("ENTRY", "CUSTOMERS", records::kScreenForm) +
                             programtest::ScreenRecord("BROWSE", "ARCHIVE", records::kScreenLine));
    dir.write("RLORVEN", programtest::ReportRecord("MONTHLY", "CUSTOMERS") +
                             programtest::ReportRecord("SPARE", "ARCHIVE"));
    dir.write("GLORVEN", programtest::ChartRecord("TREND", "CUSTOMERS") +
                             programtest::ChartRecord("IDLE", "CUSTOMERS"));
    const auto r = testsupport::RunScripted(dir.path(), "LVPROG", {}, kBuildSales + "<Esc>");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    return Snapshot(dir);
  }();
  return files;
}

// The runner's directory: STOCK (D1000) and ARCHIVE (D1001) with records, the form ENTRY and
// the line screen LIST on STOCK, the reports BY CODE and LABELS, the chart SOLD, and a program
// of one item for each item that writes, saved by LVPROG in the order of kRunnerPrograms.
inline const std::vector<std::pair<std::string, std::string>> kRunnerPrograms = {
    {"FORM", "1<Enter>2"},                                                  // ENTRY, update/add
    {"ADDEND", "1<Enter>3"},                                                // ENTRY, add to EOF
    {"LINES", "1<Down><Enter>1"},                                           // LIST, update
    {"REPORT", "2<Enter>"},                                                 // BY CODE
    {"SORT", "41<Enter><Down><F1><Up><F1><Esc>"},                           // by NAME within CODE
    {"CLEAR", "42<Enter><F1><Down><Down><Enter><Down><Down><Enter><Esc>"},  // QTY, SOLD
    {"ADD", "43<Enter><Down><Enter><F3><F1><Esc>"},                         // to ARCHIVE, by name
    {"PACK", "44<Enter><F1><Down><Down><Enter>3<Down><Enter>1<Down><Enter>3<Esc>"},  // by CODE
};

inline const Files& RunnerDirectory() {
  static const Files files = [] {
    testsupport::TempDir dir;
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    dir.write("SLORVEN", Str(records::EncodeSettings(records::DefaultSettings())));
    dir.write("FLORVEN", designertest::DataFile(1000, "STOCK", runtest::StockFields()) +
                             designertest::DataFile(1001, "ARCHIVE", itemtest::ArchiveFields()));
    dir.write("QLORVEN", Str(records::EncodeScreen(runtest::EntryScreen())) +
                             Str(records::EncodeScreen(runtest::ListScreen())));
    dir.write("RLORVEN", Str(records::EncodeReport(itemtest::ByCode())) +
                             Str(records::EncodeReport(itemtest::Labels())));
    dir.write("GLORVEN", Str(records::EncodeChart(itemtest::SoldChart())));
    // The C records stand last, so that a line screen's range of them keeps the file's order.
    using runtest::Record;
    dir.write("D1000", runtest::Records({
                           Record("B2", "BOLTS", "  12", "    1.50", "    10", "03-05-87"),
                           Record("A1", "WASHERS", "   3", "    0.25", "     4", "01-10-87"),
                           runtest::Deleted(),
                           Record("B2", "ANCHORS", "   7", "   12.00", "     1", "02-01-87"),
                           Record("A1", "SCREWS", "  40", "    0.05", "     2", "06-30-87"),
                           Record("C3", "HINGES", "   5", "    2.00", "     3", "02-02-87"),
                           Record("C4", "HOOKS", "   9", "    0.75", "     9", "02-03-87"),
                       }));
    dir.write("D1001", itemtest::ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80"));
    std::string script;
    for (const auto& [name, item] : kRunnerPrograms) {
      script += (script.empty() ? "" : "A") + name + "<Enter>" + name + " WORK<Enter><Enter>" +
                item + "<Esc>";
    }
    const auto r = testsupport::RunScripted(dir.path(), "LVPROG", {}, script + "<Esc>");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    return Snapshot(dir);
  }();
  return files;
}

// ---- the table ----------------------------------------------------------------------------

inline Start Menu(const std::string& script) { return {"LVMENU", {"6"}, script}; }
inline Start Designer(const std::string& par1, const std::string& script) {
  return {"LVDEF", {par1}, script};
}
inline Start Programs(const std::string& script) { return {"LVPROG", {}, script}; }
// LVRUN: the program of kRunnerPrograms by that name run with the keys, then out of the runner.
inline Start Runs(const std::string& program, const std::string& keys) {
  std::string script;
  for (const auto& [name, item] : kRunnerPrograms) {
    if (name == program) break;
    script += "<Down>";
  }
  return {"LVRUN", {}, script + "<Enter>" + keys + "<Esc>"};
}
inline std::string Repeated(const std::string& key, int times) {
  std::string keys;
  for (int k = 0; k < times; ++k) keys += key;
  return keys;
}
inline void OnRunnerDirectory(Files& files) { files = RunnerDirectory(); }

inline const std::vector<WritePath>& WritePaths() {
  const std::set<std::string> settingsScratch = {records::kSettingsScratchName};
  const std::set<std::string> designerScratch = {records::kWorkFileName,
                                                 records::kSettingsScratchName};
  // With no program left the designer opens the editor: Esc, and Y for leaving it empty.
  const Start programsNext = Programs("<Esc>Y");
  static const std::vector<WritePath> paths = {
      {.id = "MenuCompanyName",
       .run = Menu("CANEWCO<Enter><Esc><Esc>"),
       .changes = {"SLORVEN", "DE"},
       .scratch = settingsScratch},
      {.id = "MenuPrinterCode",
       .run = Menu("CB<Down><Down><Enter>27<Enter>15<Enter><Esc><Esc><Esc><Esc>"),
       .changes = {"SLORVEN", "DE"},
       .scratch = settingsScratch},
      {.id = "MenuTaskMarker", .run = Menu("BA"), .changes = {"DD"}, .scratch = settingsScratch},
      {.id = "DataFileAdded",
       .run = Designer("4", "ANEW<Enter><Enter>CODE<Enter>A6<Esc><Esc><Esc>"),
       .changes = {"FLORVEN", "SLORVEN"},
       .scratch = designerScratch},
      {.id = "DataFileChanged",
       .run = Designer("4",
                       "<Down><Down><Enter><Enter><Down><Enter>PRICE<Enter>N5<Enter>2"
                       "<Esc><Esc><Esc>"),
       .changes = {"FLORVEN"},
       .scratch = designerScratch},
      {.id = "DataFileDeleted",
       .run = Designer("4", "<Down><Down>D<Esc><Esc>"),
       .changes = {"FLORVEN"},
       .scratch = designerScratch},
      {.id = "ReportAdded",
       .run = Designer("1", "A<Enter>WEEKLY<Enter><Esc><Esc><Esc><Esc>"),
       .changes = {"RLORVEN"},
       .scratch = designerScratch},
      {.id = "ReportRenamed",
       .run = Designer("1", "<Down><Enter><Enter>EXTRA<Enter><Esc><Esc><Esc>"),
       .changes = {"RLORVEN"},
       .scratch = designerScratch},
      {.id = "ReportDeleted",
       .run = Designer("1", "<Down>D<Esc><Esc>"),
       .changes = {"RLORVEN"},
       .scratch = designerScratch},
      {.id = "ScreenAdded",
       .run = Designer("2", "A<Enter>QUICK<Enter><Esc><Esc><Esc><Esc>"),
       .changes = {"QLORVEN"},
       .scratch = designerScratch},
      {.id = "ScreenRenamed",
       .run = Designer("2", "<Down><Enter><Enter>EXTRA<Enter><Esc><Esc><Esc>"),
       .changes = {"QLORVEN"},
       .scratch = designerScratch},
      {.id = "ScreenDeleted",
       .run = Designer("2", "<Down>D<Esc><Esc>"),
       .changes = {"QLORVEN"},
       .scratch = designerScratch},
      {.id = "ChartAdded",
       .run = Designer("3", "A<Enter>GROWTH<Enter><Esc><Esc><Esc><Esc>"),
       .changes = {"GLORVEN"},
       .scratch = designerScratch},
      {.id = "ChartRenamed",
       .run = Designer("3", "<Down><Enter><Enter>EXTRA<Enter><Esc><Esc><Esc>"),
       .changes = {"GLORVEN"},
       .scratch = designerScratch},
      {.id = "ChartDeleted",
       .run = Designer("3", "<Down>D<Esc><Esc>"),
       .changes = {"GLORVEN"},
       .scratch = designerScratch},
      {.id = "ProgramSaved",
       .run = Programs("ASALES2<Enter><Enter><Enter>1<Enter>0<Esc><Esc><Esc>"),
       .changes = {"PLORVEN", "SALES2.DAT", "FLORVEN", "QLORVEN"},
       .next = programsNext},
      {.id = "ProgramRenamedAndChanged",
       .run = Programs("<Enter><F1>TOTALS<Enter><Enter><Down><F3><Esc><Esc><Esc>"),
       .changes = {"PLORVEN", "SALES.DAT", "TOTALS.DAT", "RLORVEN"},
       .next = programsNext},
      {.id = "ProgramDeleted",
       .run = Programs("D"),
       .changes = {"PLORVEN", "SALES.DAT", "FLORVEN", "QLORVEN", "RLORVEN", "GLORVEN"},
       .next = programsNext},
      {.id = "ProgramListingPrinted",
       .run = Programs("P<Enter><Esc><Esc>"),
       .changes = {"PRN", "PRN.TXT"},
       .printed = {"PRN", "PRN.TXT"}},
      {.id = "DriverCopiesTheHelpFile",
       .run = {"lorven", {}, "x<Esc>"},
       .changes = {"HELP.LES"},
       .scratch = {"HELP.LES.NEW", records::kSettingsScratchName},
       .prepare = [](Files& files) { files.erase("HELP.LES"); }},
      // A record added on a form, and one changed (QTY, with SOLD following): one write each.
      {.id = "FormRecordAdded",
       .run = Runs("FORM", "NUT<Enter>YNUTS<Down>100<Enter>Y<Esc>"),
       .changes = {"D1000"},
       .prepare = OnRunnerDirectory},
      {.id = "FormRecordChanged",
       .run = Runs("FORM", "C3<Enter><Down>8<Enter>Y<Esc>"),
       .changes = {"D1000"},
       .prepare = OnRunnerDirectory},
      {.id = "FormRecordDeleted",
       .run = Runs("FORM", "C3<Enter><F3>Y<Esc>"),
       .changes = {"D1000"},
       .prepare = OnRunnerDirectory},
      {.id = "FormAddedToEof",
       .run = Runs("ADDEND", "PIN<Enter>Y<Esc><Esc>"),
       .changes = {"D1000"},
       .prepare = OnRunnerDirectory},
      // QTY of the first C record changed, the range put back after the others. A line screen
      // writes a field's change into the record as the field is left, before the records are
      // put back, so one field is changed, and the file holds no deleted record and ends in the
      // range: the put-back that fails then leaves the new file, not a third one.
      {.id = "LineScreenUpdated",
       .run = Runs("LINES", "C<Enter>CZ<Enter>" + Repeated("<Right>", 18) + "7<Enter>"),
       .changes = {"D1000"},
       .scratch = {"D1000.NEW"},
       .prepare =
           [](Files& files) {
             files = RunnerDirectory();
             std::string live;
             for (size_t at = 0; at + 240 <= files["D1000"].size(); at += 240) {
               const std::string rec = files["D1000"].substr(at, 240);
               if (rec != runtest::Deleted()) live += rec;
             }
             files["D1000"] = live;
           }},
      {.id = "ReportPrinted",
       .run = Runs("REPORT", "<F7> "),
       .changes = {"PRN", "PRN.TXT"},
       .printed = {"PRN", "PRN.TXT"},
       .prepare = OnRunnerDirectory},
      {.id = "FileSorted",
       .run = Runs("SORT", ""),
       .changes = {"D1000"},
       .scratch = {"D1000.NEW"},
       .prepare = OnRunnerDirectory},
      {.id = "DataCleared",
       .run = Runs("CLEAR", "A1<Enter>A1<Enter>"),
       .changes = {"D1000"},
       .scratch = {"D1000.NEW"},
       .prepare = OnRunnerDirectory},
      {.id = "DataAddedToEof",
       .run = Runs("ADD", "A1<Enter>B9<Enter>"),
       .changes = {"D1000", "D1001"},
       .scratch = {"D1000.NEW", "D1001.NEW"},
       .prepare = OnRunnerDirectory},
      {.id = "FileCompressed",
       .run = Runs("PACK", ""),
       .changes = {"D1000"},
       .scratch = {"D1000.NEW"},
       .prepare = OnRunnerDirectory},
      // Records appended to CUSTOMERS (D1000) from a CSV file.
      {.id = "DataImported",
       .run = {"lorven", {"import", "CUSTOMERS", "in.csv"}, ""},
       .changes = {"D1000"},
       .scratch = {"D1000.NEW"},
       .prepare =
           [](Files& files) {
             files["in.csv"] =
                 "NAME,CITY,AMOUNT,SINCE,QTY\n"
                 "ANCHOR MARINE,LEITH,12.50,1987-03-05,3\n"
                 "BOLT AND NUT,YORK,1.00,,12\n";
           }},
  };
  return paths;
}

inline void PrintTo(const WritePath& path, std::ostream* out) { *out << path.id; }

// The directory a row starts from.
inline Files StartingFiles(const WritePath& path) {
  Files files = CommonDirectory();
  if (path.prepare) path.prepare(files);
  return files;
}

// The path's next start, where it has one (a journal finished, a marker acted on); its result,
// or an empty one.
inline testsupport::RunResult RunNext(const testsupport::TempDir& dir, const WritePath& path) {
  if (!path.next) return {};
  return testsupport::RunScripted(dir.path(), path.next->program, path.next->args,
                                  path.next->script);
}

// ---- what must hold afterwards --------------------------------------------------------------

// How far a printed file's new job may be cut.
enum class Cut {
  kAtLineEnd,  // a job that stopped at what it could not read
  kAnywhere,   // a job that a kill cut short, as a power cut would on a printer
};

// The files whose contents are neither the old nor the new ones (a missing file counts as
// contents of its own): the allowed ones are left out while present, and a printed one may hold
// the old contents and the new job cut short.
inline std::vector<std::string> NeitherOldNorNew(const Files& now, const Files& before,
                                                 const Files& after,
                                                 const std::set<std::string>& allowed = {},
                                                 const std::set<std::string>& printed = {},
                                                 Cut cut = Cut::kAtLineEnd) {
  std::set<std::string> names;
  for (const Files* f : {&now, &before, &after}) {
    for (const auto& [name, bytes] : *f) names.insert(name);
  }
  auto same = [](const Files& a, const Files& b, const std::string& name) {
    const auto x = a.find(name), y = b.find(name);
    if (x == a.end() || y == b.end()) return x == a.end() && y == b.end();
    return x->second == y->second;
  };
  auto jobCut = [&](const std::string& name) {
    const auto n = now.find(name), a = after.find(name);
    const std::string old = before.count(name) ? before.at(name) : "";
    if (n == now.end() || a == after.end() || n->second.size() < old.size()) return false;
    const std::string job = n->second.substr(old.size());
    // CR LF on the printer, LF in its plain copy.
    const bool atLineEnd = !job.empty() && job.back() == '\n';
    return n->second.compare(0, old.size(), old) == 0 && a->second.rfind(old + job, 0) == 0 &&
           (atLineEnd || cut == Cut::kAnywhere);
  };
  std::vector<std::string> wrong;
  for (const std::string& name : names) {
    if (allowed.count(name) && now.count(name)) continue;
    if (printed.count(name) && jobCut(name)) continue;
    if (!same(now, before, name) && !same(now, after, name)) wrong.push_back(name);
  }
  return wrong;
}

// The usage count of every definition is the number of programs in PLORVEN whose file holds a
// block of it (the count of what the files say, against what the definitions say); "" when all
// agree.
inline std::string UsageCountsDisagree(const Files& files) {
  struct Kind {
    const char* file;
    size_t length, nameAt, countAt;
  };
  const Kind kinds[] = {{"FLORVEN", 1926, 2, 1924},
                        {"QLORVEN", 670, 0, 646},
                        {"RLORVEN", 898, 2, 896},
                        {"GLORVEN", 92, 0, 88}};
  auto get = [&](const char* name) {
    const auto f = files.find(name);
    return f == files.end() ? std::string() : f->second;
  };
  std::map<std::string, int> uses;  // "FLORVEN CUSTOMERS..." -> programs using it
  const std::string plorven = get("PLORVEN");
  for (size_t at = 0; at + records::kProgramRecordLength <= plorven.size();
       at += records::kProgramRecordLength) {
    const records::ProgramRecord p = records::DecodeProgramRecord(records::ByteView(
        reinterpret_cast<const uint8_t*>(plorven.data()) + at, records::kProgramRecordLength));
    const std::string file = get(records::ProgramFileName(p.name).c_str());
    std::vector<std::string> lines;
    for (size_t l = 0; l < file.size(); l += records::kProgramLineLength) {
      const std::string record = file.substr(l, records::kProgramLineLength);
      lines.push_back(records::DecodeProgramLine(
          records::ByteView(reinterpret_cast<const uint8_t*>(record.data()), record.size())));
    }
    const records::ProgramContents c = records::ParseProgramLines(lines);
    std::set<std::string> used;
    for (const auto& f : c.files) used.insert("FLORVEN " + f.name.text());
    for (const auto& s : c.screens) used.insert("QLORVEN " + s.screen.name.text());
    for (const auto& r : c.reports) used.insert("RLORVEN " + r.report.name.text());
    for (const auto& g : c.charts) used.insert("GLORVEN " + g.chart.name.text());
    for (const std::string& u : used) ++uses[u];
  }
  std::string wrong;
  for (const Kind& k : kinds) {
    const std::string bytes = get(k.file);
    for (size_t at = 0; at + k.length <= bytes.size(); at += k.length) {
      const std::string name = testsupport::LStringAt(bytes, at + k.nameAt);
      const int count = testsupport::Int16At(bytes, at + k.countAt);
      const int expected = uses[std::string(k.file) + " " + name];
      if (count != expected) {
        wrong += std::string(k.file) + " " + name + ": " + std::to_string(count) + " uses, " +
                 std::to_string(expected) + " programs; ";
      }
    }
  }
  return wrong;
}

inline std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace writepaths
