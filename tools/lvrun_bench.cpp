// lvrun_bench [--records N[,N...]] [--runs R] [--dir DIRECTORY] [--lvrun PATH]
//             [--store files|database|both] [--make FILE]
//
// Times LVRUN itself, run headless (the scripted back end, keys from a file), on data files of N
// records (1,000,000 by default, 240 MB), each task beside a peer that gives the same promise,
// in the same run, and prints the min and the median of R runs (3 by default) of each, the ratio
// of the mins and the goal:
//   start-up     LVRUN to its program list and ESC                 -                 under 5 ms
//   selection    a line screen: QTY 10000..39999, ESC, written back durable copy     at most 1.3
//   sort 1 key   a maintenance item, by NAME                       sort -s, flushed  at most 0.3
//   sort 2 keys  by QTY within NAME                                sort -s, flushed  at most 0.3
//   clear        AMOUNT blanked in the records of QTY 10000..39999 durable copy     at most 1.3
//   add to EOF   the records of QTY 10000..39999 to D1001          durable copies   at most 1.3
//   compress A   by NAME (a few thousand groups), sums and least   durable copy     at most 1.3
//   compress B   by NAME and CODE (almost every record a group)    durable copy     at most 1.3
//   report       a line listing by CODE within NAME, two totals,   sort -s | awk    at most 0.4
//                printed to PRN and its plain copy PRN.TXT
//   key lookup   a form screen: the last record's CODE             grep -F -m1      at most 0.5
//   chart        AMOUNT by WHEN over every date of the file        -                -
// The durable copy is what LVRUN promises of a rewrite, done as plainly as it can be: the bytes
// read and written 1 MiB at a time to a new file, that file flushed to the disk, renamed over the
// copy before it and the directory flushed; for the add, the data file and the "to" file as they
// end, each so. GNU sort's output is flushed the same way. A peer runs in this process (a shell
// for the GNU tools); LVRUN's times are whole runs of its process. Before each run of LVRUN that
// changes a file the files are put back as generated and flushed (untimed). With several sizes,
// the sort's growth from one size to the next is printed too (goal: at most 4.6 x from 1M to 4M).
// LVRUN's sorted files are checked against sort -s's, its PRN.TXT against awk's listing, the
// lookup's screen for the record found, and the chart's for its heading. Beside LVRUN's times
// stands the most memory it held beyond the pages it maps from files (RssAnon of
// /proc/PID/status, looked at every half millisecond), in bytes a record of the data file.
//
// The same tasks run again on the database store (--store database; both, the files first, by
// default when a server can be started, else the files only): a scratch PostgreSQL server
// (tools/postgres_scratch.h) that flushes each commit, and a data directory DATABASE in the work
// directory, with the same programs, whose LORVEN.DB names a new database; its tables d1000,
// d1001 and d1002 are filled with the generated records as `lorven store push` fills them, and
// put back so, emptied, filled, vacuumed and checkpointed (untimed), before each run that
// changes a table. Their block gives each task's min, median and memory (a snapshot of a table is
// in memory, 240 bytes a record) and its ratio to the same task on files; the outputs are checked
// as on files, the tables read back through the store.
//
// --make FILE writes the data file of the first size to FILE (for trying LVRUN on 10,000,000
// records, say) and ends.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file.h"
#include "records/database_store.h"
#include "records/pg_connection.h"
#include "records/program_file.h"
#include "records/program_record.h"
#include "records/report_definition.h"
#include "records/settings.h"
#include "records/store_setting.h"
#include "tools/bench_timing.h"
#include "tools/data_generator.h"
#include "tools/postgres_scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "D1000";
constexpr const char* kPristine = "D1000.GENERATED";
constexpr const char* kToFile = "D1001";
constexpr const char* kPacked = "D1002";
constexpr const char* kPackedPristine = "D1002.GENERATED";
constexpr const char* kLastKey = "LASTKEY123";
// The database block's data directory, in the work directory, and its database.
constexpr const char* kDatabaseDirectory = "DATABASE";
constexpr const char* kDatabaseName = "lvrun_bench";

using bench::Shell;
using bench::Timing;

// The anonymous memory a process holds now (RssAnon: its heap and stacks, and the pages of its
// private mappings it has changed, but not the pages it maps from files), in kB; -1 once it is
// gone.
long AnonymousKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

// LVRUN with the script as its keys, the screen dumped to DUMPS; true when it ended normally.
// Its memory beyond the pages of files is looked at every half millisecond while it runs; the
// most it held goes into *peakKb when that is more.
bool RunLvrun(const std::string& lvrun, const std::string& script, long* peakKb) {
  {
    std::ofstream keys("KEYS", std::ios::trunc);
    keys << script;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("KEYS", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("LORVEN_BACKEND", "script", 1);
    setenv("LORVEN_DUMP", "DUMPS", 1);
    setenv("LORVEN_DATE", "1987-03-05", 1);
    setenv("LORVEN_TIME", "09:05:07", 1);
    execl(lvrun.c_str(), lvrun.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return false;
  std::atomic<bool> ended = false;
  long most = 0;
  std::thread watch([&] {
    while (!ended) {
      most = std::max(most, AnonymousKb(pid));
      usleep(500);
    }
  });
  int status = 0;
  const bool reaped = waitpid(pid, &status, 0) == pid;
  ended = true;
  watch.join();
  *peakKb = std::max(*peakKb, most);
  return reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SameBytes(const std::string& a, const std::string& b) {
  return Shell("cmp -s " + a + " " + b + " && exit 0 || exit 2");
}

bool FlushDirectory() {
  const int d = open(".", O_RDONLY | O_DIRECTORY);
  const bool ok = d >= 0 && fsync(d) == 0;
  if (d >= 0) close(d);
  return ok;
}

// A file written earlier, flushed to the disk with the directory that names it.
bool Flush(const std::string& name) {
  const int f = open(name.c_str(), O_RDONLY);
  const bool ok = f >= 0 && fsync(f) == 0;
  if (f >= 0) close(f);
  return ok && FlushDirectory();
}

// The durable copy of a file: read and written 1 MiB at a time to COPY.NEW, flushed, renamed
// over COPY and the directory flushed.
bool DurableCopy(const std::string& from, const std::string& copy) {
  static std::vector<char> buffer(1 << 20);
  const std::string scratch = copy + ".NEW";
  const int in = open(from.c_str(), O_RDONLY);
  const int out = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = in >= 0 && out >= 0;
  while (ok) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = write(out, buffer.data(), static_cast<size_t>(got)) == got;
  }
  ok = ok && fsync(out) == 0;
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  return ok && std::rename(scratch.c_str(), copy.c_str()) == 0 && FlushDirectory();
}

// What a run of LVRUN leaves beside the data files, gone.
void RemoveOutputs() {
  fs::remove("PRN");
  fs::remove("PRN.TXT");
  fs::remove("DUMPS");
}

// The files as generated, on disk, so that no writing of them goes on while a run is timed.
bool PutBackFiles() {
  fs::copy_file(kPristine, kFile, fs::copy_options::overwrite_existing);
  fs::copy_file(kPackedPristine, kPacked, fs::copy_options::overwrite_existing);
  std::ofstream(kToFile, std::ios::trunc);
  RemoveOutputs();
  sync();
  return true;
}

// Record by record, data file `name` where its directory's store keeps it holds what the file
// `reference` holds.
bool SameRecords(const std::string& name, const std::string& reference) {
  const std::optional<records::DataFile> data = records::DataFile::OpenExisting(name);
  if (!data) return false;
  records::DataFileReader reader(*data);
  std::ifstream in(reference, std::ios::binary);
  std::vector<char> expected(records::kDataRecordLength);
  for (;;) {
    const std::optional<records::RecordView> rec = reader.Next();
    in.read(expected.data(), static_cast<std::streamsize>(expected.size()));
    if (!rec) return !reader.Failed() && in.gcount() == 0;
    if (in.gcount() != static_cast<std::streamsize>(expected.size()) ||
        std::memcmp(rec->data(), expected.data(), expected.size()) != 0) {
      return false;
    }
  }
}

// The records of data file `name` where its directory's store keeps them; -1 when it cannot be
// opened.
long long CountOf(const std::string& name) {
  const std::optional<records::DataFile> data = records::DataFile::OpenExisting(name);
  return data ? data->Count() : -1;
}

// A statement of the benchmark's own on the database; false (and why, on the standard error)
// when it fails.
bool Sql(records::PgConnection& db, const std::string& sql) {
  auto done = db.Exec(sql);
  if (const auto* failed = std::get_if<records::PgFailure>(&done)) {
    std::fprintf(stderr, "lvrun_bench: %s: %s\n", sql.c_str(), failed->detail.c_str());
    return false;
  }
  return true;
}

// Data file `name` of the current directory (whose LORVEN.DB names the database) filled with the
// records of the file `from` as `lorven store push` fills it: one replacement of its contents.
bool Push(const std::string& from, const std::string& name) {
  std::optional<records::ContentsReplacement> contents = records::ContentsReplacement::Begin(name);
  std::optional<records::DataFile> source = records::DataFile::OpenExisting(from);
  if (!contents || !source) return false;
  records::DataFileReader reader(*source);
  while (const std::optional<records::RecordView> rec = reader.Next()) {
    if (!contents->Append(*rec)) return false;
  }
  return !reader.Failed() && contents->Commit();
}

// The database block's tables as generated: emptied first (a table file of their own, so that no
// dead rows of the last rewrite are left to scan), filled, vacuumed (so that no run sets the
// rows' hint bits, nor autovacuum comes in the middle of one) and written out by a checkpoint,
// so that no writing of them goes on while a run is timed. The work directory is "..".
bool PutBackTables(records::PgConnection& db) {
  const bool ok = Sql(db, "TRUNCATE d1000, d1001, d1002") &&
                  Push(std::string("../") + kPristine, kFile) &&
                  Push(std::string("../") + kPackedPristine, kPacked) &&
                  Sql(db, "VACUUM (ANALYZE) d1000, d1001, d1002") && Sql(db, "CHECKPOINT");
  RemoveOutputs();
  sync();
  return ok;
}

records::ScreenDefinition ScreenOn(const std::string& name, uint8_t type, int key) {
  records::ScreenDefinition s = records::NewScreen();
  s.name.set(name + std::string(20 - name.size(), ' '));
  s.screenType = type;
  s.enteredBy = static_cast<uint8_t>(key);
  // NAME, AMOUNT, WHEN, CODE, QTY on one row (a line screen) or one field a row (a form).
  const int lineColumns[] = {1, 22, 33, 42, 53};
  for (int f = 1; f <= 5; ++f) {
    const size_t i = static_cast<size_t>(f - 1);
    s.rows[i] = static_cast<uint8_t>(type == records::kScreenLine ? 1 : 2 * f);
    s.columns[i] = static_cast<uint8_t>(type == records::kScreenLine ? lineColumns[i] : 5);
  }
  return s;
}

// The report: NAME at 1, CODE at 22, AMOUNT at 33 and QTY at 44 with their totals, WHEN at 50;
// sorted by CODE (the first sort field) within NAME (the second); no selection.
records::ReportDefinition ReportForm(const records::DataFileDefinition& def) {
  records::ReportDefinition r = records::NewReport();
  r.name.set("BENCH");
  r.heading.set("SALES BY NAME                           ");
  r.listingType = records::kListingLine;
  r.linesPerPage = 60;
  r.sortFields = {4, 1};
  r.dataFileName = def.name;
  const int fields[][3] = {{1, 1, 0}, {4, 22, 0}, {2, 33, 1}, {5, 44, 1}, {3, 50, 0}};
  for (const auto& f : fields) {
    const size_t i = static_cast<size_t>(f[0] - 1);
    r.rows[i] = 1;
    r.columns[i] = static_cast<int16_t>(f[1]);
    r.includeTotal[i] = static_cast<int16_t>(f[2]);
  }
  return r;
}

// The programs, in the order of the program list; a task's keys go down to its line.
enum ProgramLine {
  kSelect,
  kLookup,
  kSort1,
  kSort2,
  kClear,
  kAdd,
  kCompressA,
  kCompressB,
  kReport,
  kChart
};

std::string To(ProgramLine line) {
  std::string keys;
  for (int i = 0; i < line; ++i) keys += "<Down>";
  return keys + "<Enter>";
}

// PLORVEN, SLORVEN and a program file for each line of ProgramLine.
bool WritePrograms(const records::DataFileDefinition& def, const records::DataFileDefinition& to,
                   const records::DataFileDefinition& packed) {
  struct Program {
    const char* name;
    std::vector<records::DataFileDefinition> files;
    records::ProgramItem item;
    std::vector<records::ScreenDefinition> screens;
    std::vector<records::ReportDefinition> reports;
    std::vector<records::ChartDefinition> charts;
  };
  records::ProgramItem select;
  select.kind = records::kScreenItem;
  select.definition = 1;
  select.fileIndex = 1;
  select.operation = records::kInquiry;
  records::ProgramItem maintenance;
  maintenance.kind = records::kMaintenanceItem;
  maintenance.fileIndex = 1;
  records::ProgramItem sort1 = maintenance;
  sort1.operation = records::kSortFile;
  sort1.sortField1 = 1;
  records::ProgramItem sort2 = sort1;
  sort2.sortField1 = 5;
  sort2.sortField2 = 1;
  // Clear and add select by QTY.
  records::ProgramItem clear = maintenance;
  clear.operation = records::kClearData;
  clear.sortField1 = 5;
  clear.settings[1] = records::kClearField;  // AMOUNT
  records::ProgramItem add = clear;
  add.operation = records::kAddDataToEof;
  add.secondFile = 2;
  add.settings = {1, 2, 3, 4, 5};  // each field to its namesake
  records::ProgramItem compressA = maintenance;
  compressA.operation = records::kCompressData;
  compressA.sortField1 = 1;
  compressA.settings[1] = records::kAddNext;  // AMOUNT
  compressA.settings[2] = records::kSmaller;  // WHEN
  compressA.settings[4] = records::kAddNext;  // QTY
  records::ProgramItem compressB = compressA;
  compressB.sortField2 = 4;
  records::ProgramItem report;
  report.kind = records::kReportItem;
  report.definition = 1;
  report.fileIndex = 1;
  records::ProgramItem chart = report;
  chart.kind = records::kChartItem;
  // AMOUNT by WHEN.
  records::ChartDefinition byDate = records::NewChart();
  byDate.name.set("BENCH");
  byDate.dataFileName = def.name;
  byDate.heading.set("AMOUNT BY DATE");
  byDate.xField = 3;
  byDate.yField = 2;
  const Program programs[] = {
      {"SELECT", {def}, select, {ScreenOn("BY QTY", records::kScreenLine, 5)}, {}, {}},
      {"LOOKUP", {def}, select, {ScreenOn("BY CODE", records::kScreenForm, 4)}, {}, {}},
      {"SORT1", {def}, sort1, {}, {}, {}},
      {"SORT2", {def}, sort2, {}, {}, {}},
      {"CLEAR", {def}, clear, {}, {}, {}},
      {"ADD", {def, to}, add, {}, {}, {}},
      {"PACKA", {packed}, compressA, {}, {}, {}},
      {"PACKB", {packed}, compressB, {}, {}, {}},
      {"REPORT", {def}, report, {}, {ReportForm(def)}, {}},
      {"CHART", {def}, chart, {}, {}, {byDate}},
  };
  std::string plorven;
  for (const Program& p : programs) {
    records::ProgramContents c;
    c.header = records::HeaderOf({}, records::DefaultSettings());
    c.files = p.files;
    for (const records::ScreenDefinition& s : p.screens) c.screens.push_back({1, s});
    for (const records::ReportDefinition& r : p.reports) c.reports.push_back({1, r});
    for (const records::ChartDefinition& ch : p.charts) c.charts.push_back({1, ch});
    c.items = {p.item};
    if (!records::WriteProgramFile(std::string(p.name) + ".DAT", c)) return false;
    records::ProgramRecord record;
    record.name.set(std::string(p.name) + std::string(8 - std::strlen(p.name), ' '));
    record.description.set(std::string(p.name) + " BENCHMARK");
    const records::Bytes b = records::EncodeProgramRecord(record);
    plorven.append(b.begin(), b.end());
  }
  const records::Bytes settings = records::EncodeSettings(records::DefaultSettings());
  std::ofstream(records::kProgramsFileName, std::ios::binary) << plorven;
  std::ofstream(records::kSettingsFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(settings.data()),
             static_cast<std::streamsize>(settings.size()));
  return true;
}

// sort's key option for field n: the line's character 1 is the record's length byte, so
// position p of the record is character p + 1.
std::string SortKeyOption(const records::DataFileDefinition& def, int n) {
  const records::FieldSpan s = records::FieldBounds(def, n);
  return " -k1." + std::to_string(s.start + 1) + ",1." + std::to_string(s.end + 1);
}

// The report's listing in awk, as the plain copy has it: each field at its column, the page
// subtotals and the report total right-aligned in their columns, 61 record lines a page. A
// record is a line of the file: its character p + 1 is position p.
constexpr const char kReportAwk[] = R"AWK(
function money(v,  ip) { ip = int(v / 100); return sprintf("%7.0f.%02d", ip, v - ip * 100) }
function totals(a, q,  line, part) {
  line = sprintf("%32s", "")
  part = money(a); if (length(part) < 11) part = sprintf("%-11s", part); line = line part
  if (length(line) < 43) line = sprintf("%-43s", line)
  part = sprintf("%5.0f", q); if (length(part) < 6) part = sprintf("%-6s", part); line = line part
  if (length(line) < 49) line = sprintf("%-49s", line)
  print line
}
function closepage(ff) {
  print dash; totals(pa, pq); ra += pa; rq += pq; pa = 0; pq = 0
  print "PAGE SUBTOTAL"; if (ff) print "\f"
}
function openpage() {
  page++
  print "TOVA SOFTWARE 03-05-87 09:05:07"; print ""
  printf "%-40s%s%3d\n", "SALES BY NAME", "                                PAGE", page
  print ""; print "ALL RECORDS"; print ""
  print "F1                   F4         F2         F5    F3      "
  print dash; counter = 0
}
BEGIN { dash = sprintf("%57s", ""); gsub(/ /, "-", dash); counter = 177; print "" }
{
  if (counter > 60) { if (counter != 177) closepage(1); openpage() }
  amount = substr($0, 22, 10); qty = substr($0, 50, 5)
  print substr($0, 2, 20) " " substr($0, 40, 10) " " amount " " qty " " substr($0, 32, 8)
  gsub(/\./, "", amount); pa += amount; pq += qty; counter++
}
END { if (counter > 0) closepage(0); print dash; totals(ra, rq); print "REPORT TOTAL"; print "\f" }
)AWK";

// The peers' commands, which also make what LVRUN's sorted files and PRN.TXT are checked against:
// SORTED1.GNU, SORTED2.GNU and REPORT.GNU in the work directory.
struct PeerCommands {
  std::string sort1, sort2, report;
};

PeerCommands PeersOf(const records::DataFileDefinition& def) {
  const std::string sort = "LC_ALL=C sort -s" + SortKeyOption(def, 1);
  return {sort + " " + kPristine + " -o SORTED1.GNU",
          sort + SortKeyOption(def, 5) + " " + kPristine + " -o SORTED2.GNU",
          sort + SortKeyOption(def, 4) + " " + kPristine + " | awk -f report.awk > REPORT.GNU"};
}

void Header() {
  std::printf("%-12s %10s %10s %8s   %-22s %10s %10s   %6s   %s\n", "task", "LVRUN min", "median",
              "memory", "peer", "min", "median", "ratio", "goal");
}

void DatabaseHeader(bool besideFiles) {
  std::printf("%-12s %10s %10s %8s", "task", "LVRUN min", "median", "memory");
  if (besideFiles) std::printf("   %10s %10s   %7s", "on files", "median", "x files");
  std::printf("\n");
}

// LVRUN's runs of a task: their times, and the most memory beyond the pages of files that it
// held in any of them, in bytes a record of the data file.
struct Measured {
  Timing time;
  double bytesPerRecord = 0;
};

// One task beside its peer; a peer of no runs (start-up) prints no ratio.
void Row(const char* task, Measured ours, const char* peer, Timing theirs, const char* goal) {
  std::printf("%-12s %7.1f ms %7.1f ms %6.1f B   %-22s ", task, ours.time.min * 1000,
              ours.time.median * 1000, ours.bytesPerRecord, peer);
  if (theirs.min > 0) {
    std::printf("%7.1f ms %7.1f ms   %6.3f   %s\n", theirs.min * 1000, theirs.median * 1000,
                ours.time.min / theirs.min, goal);
  } else {
    std::printf("%10s %10s   %6s   %s\n", "", "", "", goal);
  }
}

// One task on the database beside the same task on files, when that was run.
void DatabaseRow(const char* task, Measured ours, const Measured* onFiles) {
  std::printf("%-12s %7.1f ms %7.1f ms %6.1f B", task, ours.time.min * 1000,
              ours.time.median * 1000, ours.bytesPerRecord);
  if (onFiles && onFiles->time.min > 0) {
    std::printf("   %7.1f ms %7.1f ms   %7.2f", onFiles->time.min * 1000,
                onFiles->time.median * 1000, ours.time.min / onFiles->time.min);
  }
  std::printf("\n");
}

// One store's figures at one size, each task's by its name.
struct BlockResult {
  std::map<std::string, Measured> tasks;
  bool ok = false;
};

// What a block of tasks runs on: the files of the work directory, each task beside its peer; or
// the database, each task beside the same task on files when those were run.
struct Block {
  bool files = true;
  std::function<bool()> putBack;
  std::string work;  // the work directory from the block's own: "" or "../"
  const BlockResult* onFiles = nullptr;
};

// Every task once on the block's store, in the current directory.
BlockResult RunBlock(const std::string& lvrun, const records::DataFileDefinition& def, int count,
                     int runs, const Block& block) {
  BlockResult result;
  bool ok = true;
  std::vector<std::string> faults;
  const std::function<void()> putBack = [&] { ok = block.putBack() && ok; };
  const auto lv = [&](const std::string& keys, bool changes) {
    long peakKb = 0;
    const Timing t = bench::TimeRuns([&] { return RunLvrun(lvrun, keys, &peakKb); }, runs, &ok,
                                     changes ? putBack : std::function<void()>());
    return Measured{t, static_cast<double>(peakKb) * 1024 / count};
  };
  // The peers run beside the files only.
  const auto peer = [&](const std::function<bool()>& task,
                        const std::function<void()>& before = {}) {
    return block.files ? bench::TimeRuns(task, runs, &ok, before) : Timing{};
  };
  const auto row = [&](const char* task, const Measured& ours, const char* peerName, Timing theirs,
                       const char* goal) {
    result.tasks[task] = ours;
    if (block.files) {
      Row(task, ours, peerName, theirs, goal);
    } else {
      DatabaseRow(task, ours, block.onFiles ? &block.onFiles->tasks.at(task) : nullptr);
    }
    std::fflush(stdout);
  };
  const auto copyOf = [](const char* file) { return [file] { return DurableCopy(file, "COPY"); }; };
  const std::string pristine = block.work + kPristine;
  const PeerCommands peers = PeersOf(def);
  if (block.files) {
    Header();
  } else {
    DatabaseHeader(block.onFiles != nullptr);
  }
  putBack();

  row("start-up", lv("<Esc>", false), "(to the program list)", {}, "under 5 ms");

  // A number that fills its field ends its editor: QTY from 10000 to 39999.
  const std::string range = "1000039999";
  const Measured select = lv(To(kSelect) + range + "<Esc><Esc>", true);
  if (SameRecords(kFile, pristine)) faults.push_back("the selection left the file as it was");
  const Timing copy = peer(copyOf(kFile));
  row("selection", select, "durable copy", copy, "at most 1.3");

  const Measured sort1 = lv(To(kSort1) + "<Esc>", true);
  const Timing gnu1 = peer([&] { return Shell(peers.sort1) && Flush("SORTED1.GNU"); });
  if (!SameRecords(kFile, block.work + "SORTED1.GNU")) {
    faults.push_back("sort by one key differs from sort -s");
  }
  row("sort 1 key", sort1, "sort -s, flushed", gnu1, "at most 0.3");
  const Measured sort2 = lv(To(kSort2) + "<Esc>", true);
  const Timing gnu2 = peer([&] { return Shell(peers.sort2) && Flush("SORTED2.GNU"); });
  if (!SameRecords(kFile, block.work + "SORTED2.GNU")) {
    faults.push_back("sort by two keys differs from sort -s");
  }
  row("sort 2 keys", sort2, "sort -s, flushed", gnu2, "at most 0.3");

  const Measured clear = lv(To(kClear) + range + "<Esc>", true);
  if (SameRecords(kFile, pristine)) faults.push_back("clear left the file as it was");
  row("clear", clear, "durable copy", copy, "at most 1.3");

  const Measured add = lv(To(kAdd) + range + "<Esc>", true);
  const long long added = CountOf(kToFile);
  if (added <= 0) faults.push_back("add data to EOF added nothing");
  if (block.files) fs::copy_file(kToFile, "ADDED", fs::copy_options::overwrite_existing);
  const Timing addCopy =
      peer([] { return DurableCopy(kFile, "COPY") && DurableCopy("ADDED", "COPY2"); });
  row("add to EOF", add, "durable copies (2)", addCopy, "at most 1.3");

  const Timing packedCopy = peer(copyOf(kPacked), putBack);
  const Measured compressA = lv(To(kCompressA) + "<Esc>", true);
  const long long groupsA = CountOf(kPacked);
  row("compress A", compressA, "durable copy", packedCopy, "at most 1.3");
  const Measured compressB = lv(To(kCompressB) + "<Esc>", true);
  const long long groupsB = CountOf(kPacked);
  row("compress B", compressB, "durable copy", packedCopy, "at most 1.3");
  if (groupsA < 1 || groupsB < 1 || groupsA >= count || groupsB >= count) {
    faults.push_back("a compress left every record");
  }

  // The report asks nothing but the printer's readiness.
  const Measured report = lv(To(kReport) + " <Esc>", true);
  const Timing gnuReport = peer([&] { return Shell(peers.report); });
  if (!SameBytes("PRN.TXT", block.work + "REPORT.GNU")) {
    faults.push_back("PRN.TXT differs from awk's listing");
  }
  row("report", report, "sort -s | awk", gnuReport, "at most 0.4");

  putBack();
  const Measured lookup = lv(To(kLookup) + kLastKey + "<Dump:found><Esc><Esc>", false);
  if (ReadFile("DUMPS").find("Press any key to continue,  ") == std::string::npos) {
    faults.push_back("the lookup did not find the key");
  }
  const Timing grep = peer(
      [] { return Shell(std::string("grep -F -m1 ") + kLastKey + " " + kFile + " > /dev/null"); });
  row("key lookup", lookup, "grep -F -m1", grep, "at most 0.5");

  // F7: every date of the file, the chart shown, then a key.
  fs::remove("DUMPS");
  const Measured chart = lv(To(kChart) + "<F7><Dump:chart> <Esc>", false);
  const std::string charted = ReadFile("DUMPS");
  if (charted.find("AMOUNT BY DATE") == std::string::npos ||
      charted.find("INVALID DATES") != std::string::npos) {
    faults.push_back("the chart was not shown");
  }
  row("chart", chart, "(F7: every date)", {}, "-");

  std::printf(
      "\ncompress A by NAME: %lld groups; compress B by NAME and CODE: %lld groups; "
      "add to EOF: %lld records\n",
      groupsA, groupsB, added);
  if (!ok) faults.push_back("a run did not end normally");
  for (const std::string& f : faults) std::printf("FAULT: %s\n", f.c_str());
  if (faults.empty()) {
    std::printf("outputs checked: sorted %s, PRN.TXT and lookup as their peers', the chart shown\n",
                block.files ? "files" : "tables");
  }
  result.ok = faults.empty();
  return result;
}

// Which stores the tasks run on.
struct Stores {
  bool files = true;
  const pgscratch::PostgresServer* database = nullptr;
};

// The database block at one size: its data directory in the work directory, with the programs and
// a LORVEN.DB that names a new database of the server, the tables made there and filled, the
// tasks run; then the database and the directory are gone.
std::optional<BlockResult> RunOnDatabase(const pgscratch::PostgresServer& server,
                                         const std::string& lvrun, int count, int runs,
                                         const BlockResult* onFiles,
                                         const std::function<bool()>& writePrograms,
                                         const records::DataFileDefinition& def) {
  auto openedAdmin = records::PgConnection::Open(server.ConnectionString());
  if (const auto* failed = std::get_if<records::PgFailure>(&openedAdmin)) {
    std::fprintf(stderr, "lvrun_bench: the server: %s\n", failed->detail.c_str());
    return std::nullopt;
  }
  records::PgConnection& admin = std::get<records::PgConnection>(openedAdmin);
  const std::string database = std::string(kDatabaseName);
  if (!Sql(admin, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)") ||
      !Sql(admin, "CREATE DATABASE " + database)) {
    return std::nullopt;
  }
  std::string version;
  if (auto shown = admin.Exec("SHOW server_version");
      std::holds_alternative<records::PgResult>(shown)) {
    version = std::get<records::PgResult>(shown).Text(0, 0);
    version = version.substr(0, version.find(' '));  // "15.4", not the packager's words after it
  }
  const std::string connection = server.ConnectionString() + " dbname=" + database;
  std::error_code ec;
  fs::create_directory(kDatabaseDirectory, ec);
  fs::current_path(kDatabaseDirectory, ec);
  std::optional<BlockResult> result;
  if (!ec && writePrograms()) {
    std::ofstream(records::kStoreSettingName) << connection << "\n";
    auto opened = records::PgConnection::Open(connection);
    if (auto* db = std::get_if<records::PgConnection>(&opened)) {
      bool made = true;
      for (const char* name : {kFile, kToFile, kPacked}) {
        made = made && !records::MakeTable(*db, name);
      }
      if (made) {
        std::printf(
            "\n%s the database: PostgreSQL %s, a scratch server on this machine (a Unix socket, "
            "each commit flushed)\n\n",
            onFiles ? "The same on" : "On", version.c_str());
        Block block;
        block.files = false;
        block.putBack = [db] { return PutBackTables(*db); };
        block.work = "../";
        block.onFiles = onFiles;
        result = RunBlock(lvrun, def, count, runs, block);
      }
    }
  }
  if (!result) std::fprintf(stderr, "lvrun_bench: cannot set up the database's directory\n");
  fs::current_path("..", ec);
  fs::remove_all(kDatabaseDirectory, ec);
  Sql(admin, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
  return result;
}

struct SizeResult {
  int records = 0;
  std::map<std::string, BlockResult> blocks;  // "files", "database"
  bool ok = false;
};

// Every task at one size on each store, in the work directory.
SizeResult RunSize(const std::string& lvrun, int count, int runs, bool keep, const Stores& stores) {
  SizeResult result;
  result.records = count;
  // NAME A20 (1..20), AMOUNT N7.2 (21..30), WHEN D (31..38), CODE A10 (39..48), QTY N5 (49..53).
  const std::vector<std::string> words = {"A20", "N7.2", "D", "A10", "N5"};
  // The compress file: AMOUNT and QTY with values small enough that the sums of a group fit,
  // also of the largest group by NAME at 10,000,000 records (some 30,000 of them).
  const std::vector<std::string> packedWords = {"A20", "N7.2:4", "D", "A10", "N9:4"};
  auto def = datagen::ParseLayout(words);
  auto packed = datagen::ParseLayout(packedWords);
  if (!def || !packed) return result;
  records::DataFileDefinition to = *def;
  to.fileNumber = 1001;
  to.name.set("ARCHIVE             ");
  packed->fileNumber = 1002;
  packed->name.set("PACKED              ");
  const std::function<bool()> writePrograms = [&] { return WritePrograms(*def, to, *packed); };
  if (!datagen::WriteDataFile(kPristine, *def, count, 1) ||
      !datagen::WriteDataFile(kPackedPristine, *packed, count, 2,
                              datagen::ValueDigits(packedWords)) ||
      !writePrograms()) {
    std::fprintf(stderr, "lvrun_bench: cannot write the files\n");
    return result;
  }
  {
    // The last record's CODE is the key looked up.
    std::fstream f(kPristine, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(count - 1) * records::kDataRecordLength +
            records::FieldBounds(*def, 4).start);
    f.write(kLastKey, 10);
  }
  {
    std::ofstream awk("report.awk");
    awk << kReportAwk;
  }
  const long long bytes = static_cast<long long>(count) * records::kDataRecordLength;
  std::printf("\n%d records, %.1f MB; %d runs of each\n", count, bytes / 1e6, runs);
  std::fflush(stdout);
  bool ok = true;
  if (stores.files) {
    std::printf("\n");
    Block block;
    block.putBack = PutBackFiles;
    result.blocks["files"] = RunBlock(lvrun, *def, count, runs, block);
    ok = result.blocks["files"].ok;
  } else {
    // What LVRUN's outputs are checked against, made once.
    const PeerCommands peers = PeersOf(*def);
    ok = Shell(peers.sort1) && Shell(peers.sort2) && Shell(peers.report);
  }
  if (stores.database) {
    const auto onFiles = result.blocks.find("files");
    const std::optional<BlockResult> database = RunOnDatabase(
        *stores.database, lvrun, count, runs,
        onFiles != result.blocks.end() ? &onFiles->second : nullptr, writePrograms, *def);
    if (database) result.blocks["database"] = *database;
    ok = ok && database && database->ok;
  }
  // In a directory of the user's the files stay, as generated, for runs by hand.
  if (keep) {
    PutBackFiles();
  } else {
    for (const char* name :
         {"COPY", "COPY2", "ADDED", "SORTED1.GNU", "SORTED2.GNU", "REPORT.GNU", "PRN", "PRN.TXT",
          kToFile, kFile, kPacked, kPristine, kPackedPristine}) {
      std::error_code ec;
      fs::remove(name, ec);
    }
  }
  result.ok = ok;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::ReadOptions(argc, argv);
  const int runs = options.runs;
  const auto named = options.others.find("--lvrun");
  const std::string lvrun =
      named != options.others.end()
          ? fs::absolute(named->second).string()
          : (fs::read_symlink("/proc/self/exe").parent_path() / "LVRUN").string();
  bool sizesOk = !options.records.empty();
  for (int n : options.records) sizesOk = sizesOk && n >= 1;
  const auto make = options.others.find("--make");
  if (sizesOk && make != options.others.end()) {
    auto def = datagen::ParseLayout({"A20", "N7.2", "D", "A10", "N5"});
    return def && datagen::WriteDataFile(make->second, *def, options.records.front(), 1) ? 0 : 1;
  }
  const auto storeNamed = options.others.find("--store");
  const std::string store = storeNamed != options.others.end() ? storeNamed->second : "";
  const bool storeOk = store.empty() || store == "files" || store == "database" || store == "both";
  if (!sizesOk || runs < 1 || !storeOk || !fs::exists(lvrun)) {
    std::fprintf(stderr,
                 "usage: lvrun_bench [--records N[,N...]] [--runs R] [--dir DIRECTORY] "
                 "[--lvrun PATH]\n"
                 "                   [--store files|database|both]\n"
                 "       lvrun_bench --records N --make FILE\n"
                 "  (LVRUN is looked for beside lvrun_bench unless --lvrun names it; the store is\n"
                 "  both, files then database, when a PostgreSQL server can be started)\n");
    return 2;
  }
  // A scratch server, stopped and removed as the benchmark ends.
  std::unique_ptr<pgscratch::PostgresServer> server;
  if (store != "files") {
    std::string whyNot;
    server = pgscratch::PostgresServer::Start(whyNot, pgscratch::Flushes::kEachCommit);
    if (!server && !store.empty()) {
      std::fprintf(stderr, "lvrun_bench: no PostgreSQL server for --store %s: %s\n", store.c_str(),
                   whyNot.c_str());
      return 1;
    }
    if (!server) std::printf("No PostgreSQL server (%s): on files only\n", whyNot.c_str());
  }
  Stores stores;
  stores.files = store != "database";
  stores.database = server.get();
  const bench::WorkDirectory work(options.dir, "lvrun-bench");
  if (!work.Entered()) return 1;
  std::printf("LVRUN run headless in %s\n", work.Path().c_str());
  std::vector<SizeResult> results;
  bool ok = true;
  for (int n : options.records) {
    results.push_back(RunSize(lvrun, n, runs, !options.dir.empty(), stores));
    ok = ok && results.back().ok;
  }
  if (results.size() > 1) std::printf("\n");
  for (size_t i = 1; i < results.size(); ++i) {
    const SizeResult& a = results[i - 1];
    const SizeResult& b = results[i];
    const double n = static_cast<double>(b.records) / a.records;
    const double nlogn =
        n * std::log(static_cast<double>(b.records)) / std::log(static_cast<double>(a.records));
    for (const std::string name : {"files", "database"}) {
      const auto before = a.blocks.find(name);
      const auto after = b.blocks.find(name);
      if (before == a.blocks.end() || after == b.blocks.end()) continue;
      const auto growth = [&](const char* task) {
        return after->second.tasks.at(task).time.min / before->second.tasks.at(task).time.min;
      };
      std::printf(
          "sort growth %d to %d records on %s (n log n: %.2f x): 1 key %.2f x, 2 keys %.2f x",
          a.records, b.records, name == "files" ? "files" : "the database", nlogn,
          growth("sort 1 key"), growth("sort 2 keys"));
      if (name == "files") {
        std::printf("   goal at most %.1f x", 4.6 * nlogn / (4.0 * std::log(4e6) / std::log(1e6)));
      }
      std::printf("\n");
    }
  }
  return ok ? 0 : 1;
}
