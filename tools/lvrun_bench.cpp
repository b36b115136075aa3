// lvrun_bench [--records N] [--runs R] [--dir DIRECTORY] [--lvrun PATH]
//
// Times LVRUN itself, run headless (the scripted back end) on a data file of N records
// (1,000,000 by default, 240 MB), beside GNU tools doing the same work on the same bytes, in the
// same run, and prints the ratios:
//   start-up     LVRUN from its start to its program list (and ESC there)   (under 20 ms)
//   selection    a line screen: one range on a numeric field, the records    cat FILE > COPY
//                shown, ESC, and the data file written back whole (others
//                first, then the selected ones; flushed, renamed)
//   key lookup   a form screen (inquiry): the key of the last record typed,  grep -F -m1 KEY FILE
//                found by a scan of the file and shown, ESC
//   sort         a file maintenance item sorting by two fields, the file     sort -s -k MAJOR -k
//   MINOR
//                written back whole                                          FILE
// Each time is the whole run of a process, from its start to its end, the best of R runs (3 by
// default); the data file is put back as generated (and flushed to disk) before each run of LVRUN
// that changes it. The lookup's screen
// and the sorted file are checked: a sort item that LVRUN does not carry out yet is reported so.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records/program_file.h"
#include "records/program_record.h"
#include "records/settings.h"
#include "tools/bench_timing.h"
#include "tools/data_generator.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "D1000";
constexpr const char* kPristine = "D1000.GENERATED";
constexpr const char* kLastKey = "LASTKEY123";

using bench::Shell;

// LVRUN with the script as its keys, the screen dumped to DUMPS; true when it ended normally.
bool RunLvrun(const std::string& lvrun, const std::string& script) {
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
    execl(lvrun.c_str(), lvrun.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The data file as generated, on disk, so that no writing of the copy goes on while a run is
// timed.
void PutBack() {
  fs::copy_file(kPristine, kFile, fs::copy_options::overwrite_existing);
  fs::remove("DUMPS");
  sync();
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

// PLORVEN and the program files: SELECT (a line screen on QTY), LOOKUP (a form on CODE) and
// SORT (by QTY within NAME).
bool WritePrograms(const records::DataFileDefinition& def) {
  records::ProgramContents base;
  base.header = records::HeaderOf({}, records::DefaultSettings());
  base.files = {def};
  struct Program {
    const char* name;
    records::ProgramItem item;
    std::vector<records::ScreenDefinition> screens;
  };
  records::ProgramItem select;
  select.kind = records::kScreenItem;
  select.definition = 1;
  select.fileIndex = 1;
  select.operation = records::kInquiry;
  records::ProgramItem lookup = select;
  records::ProgramItem sort;
  sort.kind = records::kMaintenanceItem;
  sort.fileIndex = 1;
  sort.operation = records::kSortFile;
  sort.sortField1 = 5;
  sort.sortField2 = 1;
  const Program programs[] = {
      {"SELECT", select, {ScreenOn("BY QTY", records::kScreenLine, 5)}},
      {"LOOKUP", lookup, {ScreenOn("BY CODE", records::kScreenForm, 4)}},
      {"SORT", sort, {}},
  };
  std::string plorven;
  for (const Program& p : programs) {
    records::ProgramContents c = base;
    for (const records::ScreenDefinition& s : p.screens) c.screens.push_back({1, s});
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

std::string SortKeyOption(const records::DataFileDefinition& def, int n) {
  const records::FieldSpan s = records::FieldBounds(def, n);
  return " -k1." + std::to_string(s.start + 1) + ",1." + std::to_string(s.end + 1);
}

void Row(const char* task, double ours, const char* tool, double theirs, const char* target) {
  if (theirs > 0) {
    std::printf("%-12s %9.1f ms   %-30s %9.1f ms   %6.3f   %s\n", task, ours * 1000, tool,
                theirs * 1000, ours / theirs, target);
  } else {
    std::printf("%-12s %9.1f ms   %-30s %12s   %6s   %s\n", task, ours * 1000, tool, "", "",
                target);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::ReadOptions(argc, argv);
  const int count = options.records;
  const int runs = options.runs;
  const auto named = options.others.find("--lvrun");
  const std::string lvrun =
      named != options.others.end()
          ? fs::absolute(named->second).string()
          : (fs::read_symlink("/proc/self/exe").parent_path() / "LVRUN").string();
  if (count < 1 || runs < 1 || !fs::exists(lvrun)) {
    std::fprintf(stderr,
                 "usage: lvrun_bench [--records N] [--runs R] [--dir DIRECTORY] [--lvrun PATH]\n"
                 "  (LVRUN is looked for beside lvrun_bench unless --lvrun names it)\n");
    return 2;
  }
  const bench::WorkDirectory work(options.dir, "lvrun-bench");
  if (!work.Entered()) return 1;
  const std::string& dir = work.Path();

  // NAME A20 (1..20), AMOUNT N7.2 (21..30), WHEN D (31..38), CODE A10 (39..48), QTY N5 (49..53).
  auto def = datagen::ParseLayout({"A20", "N7.2", "D", "A10", "N5"});
  if (!def || !datagen::WriteDataFile(kPristine, *def, count, 1) || !WritePrograms(*def)) {
    std::fprintf(stderr, "lvrun_bench: cannot write the files in %s\n", dir.c_str());
    return 1;
  }
  {
    // The last record's CODE is the key looked up.
    std::fstream f(kPristine, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(count - 1) * records::kDataRecordLength +
            records::FieldBounds(*def, 4).start);
    f.write(kLastKey, 10);
  }
  const long long bytes = static_cast<long long>(count) * records::kDataRecordLength;
  std::printf("%d records, %.1f MB, in %s; LVRUN run headless, best of %d runs\n\n", count,
              bytes / 1e6, dir.c_str(), runs);
  bool ok = true;
  PutBack();
  Shell("cat D1000 > /dev/null");  // into the page cache

  std::printf("%-12s %12s   %-30s %12s   %6s   %s\n", "task", "LVRUN", "GNU", "", "ratio",
              "target");
  const double startup = bench::BestSeconds([&] { return RunLvrun(lvrun, "<Esc>"); }, runs, &ok);
  Row("start-up", startup, "(to the program list)", 0, "under 20 ms");

  // SELECT: QTY from 10000 to 39999 (each number fills its field and so ends its editor).
  const double select = bench::BestSeconds(
      [&] { return RunLvrun(lvrun, "<Enter>1000039999<Esc><Esc>"); }, runs, &ok, PutBack);
  const double copy = bench::BestSeconds([] { return Shell("cat D1000 > COPY"); }, runs, &ok);
  Row("selection", select, "cat > COPY (read + write)", copy, "at most 3");
  fs::remove("COPY");

  // LOOKUP: the key fills its field and so is entered. The lookup does not change the file.
  PutBack();
  const double lookup = bench::BestSeconds(
      [&] {
        return RunLvrun(lvrun, std::string("<Down><Enter>") + kLastKey + "<Dump:found><Esc><Esc>");
      },
      runs, &ok);
  const bool found = ReadFile("DUMPS").find("Press any key to continue,  ") != std::string::npos;
  const double grep = bench::BestSeconds(
      [] { return Shell(std::string("grep -F -m1 ") + kLastKey + " D1000 > /dev/null"); }, runs,
      &ok);
  Row("key lookup", lookup, "grep -F -m1", grep, "at most 0.5");

  // SORT: by QTY (the first sort field), then NAME (the second, the major order).
  const std::string sortCommand = "LC_ALL=C sort -s" + SortKeyOption(*def, 1) +
                                  SortKeyOption(*def, 5) + " " + kPristine + " -o SORTED.GNU";
  const double gnuSort = bench::BestSeconds([&] { return Shell(sortCommand); }, runs, &ok);
  const double sort = bench::BestSeconds(
      [&] { return RunLvrun(lvrun, "<Down><Down><Enter> <Esc>"); }, runs, &ok, PutBack);
  const bool sorted = ReadFile(kFile) == ReadFile("SORTED.GNU");
  if (sorted) {
    Row("sort", sort, "sort -s (two keys)", gnuSort, "at most 0.35");
  } else {
    std::printf("%-12s %12s   %-30s %9.1f ms   %6s   %s\n", "sort", "-", "sort -s (two keys)",
                gnuSort * 1000, "-", "(LVRUN did not sort: its maintenance items are not built)");
  }

  std::printf("\nkey %s; data file %s\n", found ? "found" : "NOT FOUND",
              sorted ? "sorted as sort -s sorts it" : "not sorted by LVRUN");
  return ok && found ? 0 : 1;
}
