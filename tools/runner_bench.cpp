// runner_bench [--records N] [--runs R] [--dir DIRECTORY]
//
// Times the runner's passes over a data file of N records (1,000,000 by default, 240 MB) beside
// GNU tools doing the same work on the same bytes, in the same run, and prints the ratios:
//   full read    our block reader               beside  cat FILE > /dev/null
//   selection    one range on a numeric field,  beside  cat FILE > COPY (reading plus writing
//                selected and other records           the same bytes)
//                written to WK1 and WK2
//   key lookup   a scan for the record whose    beside  grep -F -m1 KEY FILE
//                key field equals a text (the
//                last record's)
//   sort         two SortWork calls (minor,     beside  LC_ALL=C sort -s -k MAJOR -k MINOR FILE
//                major) over an image of the
//                file, written out in order
// Each time is the best of R runs (3 by default) after one read that brings the file into the
// page cache. The sorted outputs of both sides are compared byte for byte.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/data_file_image.h"
#include "runner/selection.h"
#include "runner/sort_work.h"
#include "runner/work_records.h"
#include "tools/data_generator.h"

namespace {

using records::DataFile;
using records::DataFileReader;

constexpr const char* kFile = "D1000";
constexpr const char* kLastKey = "LASTKEY123";

double Seconds(const std::function<bool()>& task, int runs, bool* ok) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const bool good = task();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!good) *ok = false;
    best = std::min(best, took.count());
  }
  return best;
}

// A shell command for the GNU side; a status of 1 (grep found nothing) is not a failure.
bool Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

bool ReadAll() {
  auto file = DataFile::Open(kFile);
  if (!file) return false;
  DataFileReader reader(*file);
  long live = 0;
  while (auto rec = reader.Next()) live += !records::IsDeleted(*rec);
  return !reader.Failed() && live > 0;
}

bool Select(const runner::Selection& selection) {
  auto file = DataFile::Open(kFile);
  auto wk1 = records::DataFileWriter::Create("WK1");
  auto wk2 = records::DataFileWriter::Create("WK2");
  if (!file || !wk1 || !wk2) return false;
  // Either part may take the whole file.
  wk1->Expect(static_cast<size_t>(file->Count()));
  wk2->Expect(static_cast<size_t>(file->Count()));
  DataFileReader reader(*file);
  const runner::SplitCounts counts = runner::SplitRecords(reader, selection, &*wk1, &*wk2);
  return counts.ok && wk1->Finish() && wk2->Finish();
}

int Lookup(records::FieldSpan key, const std::string& text) {
  auto file = DataFile::Open(kFile);
  if (!file) return 0;
  DataFileReader reader(*file);
  while (auto rec = reader.Next()) {
    if (records::FieldView(*rec, key) == text) return reader.Number();
  }
  return 0;
}

bool Sort(const records::DataFileDefinition& def, int minor, int major) {
  auto file = DataFile::Open(kFile);
  if (!file) return false;
  auto image = records::DataFileImage::Of(*file);
  if (!image) return false;
  runner::WorkOrder order;
  order.shown = runner::SelectedIndices(*image, runner::WholeFile());
  runner::SortWork(*image, runner::SortKeyOf(def, minor), order);
  runner::SortWork(*image, runner::SortKeyOf(def, major), order);
  auto out = records::DataFileWriter::Create("SORTED");
  if (!out) return false;
  out->Expect(image->Size());
  return runner::PutRecords(*image, order.AllRecords(), *out) && out->Finish();
}

// sort's key option for field n: the line's character 1 is the record's length byte, so
// position p of the record is character p + 1.
std::string SortKeyOption(const records::DataFileDefinition& def, int n) {
  const records::FieldSpan s = records::FieldBounds(def, n);
  return " -k1." + std::to_string(s.start + 1) + ",1." + std::to_string(s.end + 1);
}

bool SameBytes(const char* a, const char* b) {
  return Shell(std::string("cmp -s ") + a + " " + b + " && exit 0 || exit 2");
}

void Row(const char* task, double ours, const char* tool, double theirs, const char* target) {
  std::printf("%-12s %9.1f ms   %-32s %9.1f ms   %6.3f   %s\n", task, ours * 1000, tool,
              theirs * 1000, ours / theirs, target);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1000000;
  int runs = 3;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--records") count = std::atoi(argv[i + 1]);
    else if (a == "--runs") runs = std::atoi(argv[i + 1]);
    else if (a == "--dir") dir = argv[i + 1];
  }
  if (count < 1 || runs < 1) {
    std::fprintf(stderr, "usage: runner_bench [--records N] [--runs R] [--dir DIRECTORY]\n");
    return 2;
  }
  bool made = false;
  if (dir.empty()) {
    char pattern[] = "/tmp/runner-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    dir = pattern;
    made = true;
  }
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  // NAME A20 (1..20), AMOUNT N7.2 (21..30), WHEN D (31..38), CODE A10 (39..48), QTY N5 (49..53).
  const auto def = datagen::ParseLayout({"A20", "N7.2", "D", "A10", "N5"});
  if (!def || !datagen::WriteDataFile(kFile, *def, count, 1)) {
    std::fprintf(stderr, "runner_bench: cannot write the data file in %s\n", dir.c_str());
    return 1;
  }
  const records::FieldSpan code = records::FieldBounds(*def, 4);
  {
    auto file = DataFile::Open(kFile);
    records::DataRecord last = *file->Read(count);
    records::PutFieldText(last, code, kLastKey);
    file->Write(count, last);
  }
  const long long bytes = static_cast<long long>(count) * records::kDataRecordLength;
  std::printf("%d records, %.1f MB, in %s; best of %d runs\n\n", count, bytes / 1e6, dir.c_str(),
              runs);
  bool ok = true;
  ReadAll();  // into the page cache

  std::printf("%-12s %12s   %-32s %12s   %6s   %s\n", "task", "ours", "GNU", "", "ratio",
              "target");
  const double read = Seconds(ReadAll, runs, &ok);
  const double cat = Seconds([] { return Shell("cat D1000 > /dev/null"); }, runs, &ok);
  Row("full read", read, "cat > /dev/null", cat, "");

  const runner::Selection selection{false, {runner::MakeCriterion(*def, 5, "10000", "39999")}};
  const double select = Seconds([&] { return Select(selection); }, runs, &ok);
  const double copy = Seconds([] { return Shell("cat D1000 > COPY"); }, runs, &ok);
  Row("selection", select, "cat > COPY (read + write)", copy, "at most 3");

  int found = 0;
  const double lookup = Seconds([&] { return (found = Lookup(code, kLastKey)) > 0; }, runs, &ok);
  const double grep = Seconds(
      [] { return Shell(std::string("grep -F -m1 ") + kLastKey + " D1000 > /dev/null"); }, runs,
      &ok);
  Row("key lookup", lookup, "grep -F -m1", grep, "at most 0.5");

  const double sort = Seconds([&] { return Sort(*def, 5, 1); }, runs, &ok);
  const std::string sortCommand = "LC_ALL=C sort -s -t '\t'" + SortKeyOption(*def, 1) +
                                  SortKeyOption(*def, 5) + " D1000 -o SORTED.GNU";
  const double gnuSort = Seconds([&] { return Shell(sortCommand); }, runs, &ok);
  Row("sort", sort, "sort -s (two keys)", gnuSort, "at most 0.35");
  const double gnuSort1 = Seconds([&] { return Shell(sortCommand + " --parallel=1"); }, 1, &ok);
  Row("", sort, "sort -s --parallel=1", gnuSort1, "");

  std::printf("\nkey found in record %d; sorted outputs %s\n", found,
              SameBytes("SORTED", "SORTED.GNU") ? "identical" : "DIFFER");
  if (made) {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
  }
  return ok ? 0 : 1;
}
