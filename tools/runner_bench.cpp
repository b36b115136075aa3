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
//   report       a line listing of the whole    beside  LC_ALL=C sort -s -k NAME -k CODE FILE
//                file sorted by CODE within             | awk (the same lines, page subtotals
//                NAME, AMOUNT and QTY totalled,         and report total) > REPORT.GNU
//                60 lines a page, printed to
//                PRN with its plain copy PRN.TXT
//   compress     the compress item's passes     beside  cat FILE > COPY (reading plus writing
//                over a file of 1,000,000               the same bytes)
//                records, AMOUNT and QTY added,
//                WHEN the smaller, the new file
//                written and renamed over it:
//                A grouped by NAME (a few
//                thousand groups), B by NAME and
//                CODE (almost every record a
//                group of its own)
// Each time is the best of R runs (3 by default) after one read that brings the file into the
// page cache. The sorted outputs of both sides are compared byte for byte, and so are the
// report's plain copy and awk's listing.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/printer.h"
#include "records/data_file.h"
#include "records/data_file_image.h"
#include "records/report_definition.h"
#include "runner/compress.h"
#include "runner/file_maintenance.h"
#include "runner/printer_sink.h"
#include "runner/report_lines.h"
#include "runner/select_records.h"
#include "runner/selection.h"
#include "runner/sort_work.h"
#include "runner/work_records.h"
#include "runner/write_back.h"
#include "tools/bench_timing.h"
#include "tools/data_generator.h"

namespace {

using records::DataFile;
using records::DataFileReader;

constexpr const char* kFile = "D1000";
constexpr const char* kCompressFile = "D1001";
constexpr const char* kCompressCopy = "D1002";
constexpr const char* kLastKey = "LASTKEY123";

using bench::Shell;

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

// The report: NAME at 1, CODE at 22, AMOUNT at 33 and QTY at 44 with their totals, WHEN at 50;
// sorted by CODE (the first sort field) within NAME (the second).
records::ReportDefinition ReportForm() {
  records::ReportDefinition r = records::NewReport();
  r.name.set("BENCH");
  r.heading.set("SALES BY NAME                           ");
  r.listingType = records::kListingLine;
  r.linesPerPage = 60;
  r.sortFields = {4, 1};
  const int fields[][4] = {{1, 1, 0}, {4, 22, 0}, {2, 33, 1}, {5, 44, 1}, {3, 50, 0}};
  for (const auto& f : fields) {
    const size_t i = static_cast<size_t>(f[0] - 1);
    r.rows[i] = 1;
    r.columns[i] = static_cast<int16_t>(f[1]);
    r.includeTotal[i] = static_cast<int16_t>(f[2]);
  }
  return r;
}

// The same listing in awk, as the plain copy has it: each field at its column, the page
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

bool Report(const records::DataFileDefinition& def) {
  std::filesystem::remove("PRN");
  std::filesystem::remove("PRN.TXT");
  auto file = DataFile::Open(kFile);
  if (!file) return false;
  auto work = runner::WorkSet::Take(*file, runner::WholeFile());
  if (!work) return false;
  const records::ReportDefinition form = ReportForm();
  runner::SortByKeys(*work, def, form.sortFields[0], form.sortFields[1]);
  runner::ReportHeader header;
  header.company = "TOVA SOFTWARE";
  header.heading = form.heading.text();
  header.codes = {"\x1b@", "\x0f", "\x1bW1", "\x1bW0"};
  header.clock = [] { return std::make_pair(std::string("03-05-87"), std::string("09:05:07")); };
  auto printer = kit::Printer::Open({"PRN", ""});
  if (!printer) return false;
  runner::PrinterSink sink(*printer);
  runner::PrintReport(runner::LayoutReport(form, def), header, work->Records(), work->order.shown,
                      sink);
  return printer->Close();
}

// The compress item's passes on the copy of the file: take, compress, write back.
bool CompressCopy(const records::DataFileDefinition& def, int first, int second) {
  auto file = DataFile::Open(kCompressCopy);
  if (!file) return false;
  auto work = runner::WorkSet::Take(*file, runner::WholeFile());
  if (!work) return false;
  runner::FieldSettings settings{};
  settings[1] = runner::kAddNext;  // AMOUNT
  settings[2] = runner::kSmaller;  // WHEN
  settings[4] = runner::kAddNext;  // QTY
  const runner::CompressOutcome out = runner::CompressWork(
      *work, runner::CompressKeyOf(def, first, second), runner::WorkingFields(def, settings));
  if (out.tooSmall != 0) return false;
  return runner::PutBackCompressed(*file, *work, out);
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
  const bench::Options options = bench::ReadOptions(argc, argv);
  const int count = options.records;
  const int runs = options.runs;
  if (count < 1 || runs < 1) {
    std::fprintf(stderr, "usage: runner_bench [--records N] [--runs R] [--dir DIRECTORY]\n");
    return 2;
  }
  const bench::WorkDirectory work(options.dir, "runner-bench");
  if (!work.Entered()) return 1;
  const std::string& dir = work.Path();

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

  std::printf("%-12s %12s   %-32s %12s   %6s   %s\n", "task", "ours", "GNU", "", "ratio", "target");
  const double read = bench::BestSeconds(ReadAll, runs, &ok);
  const double cat = bench::BestSeconds([] { return Shell("cat D1000 > /dev/null"); }, runs, &ok);
  Row("full read", read, "cat > /dev/null", cat, "");

  const runner::Selection selection{false, {runner::MakeCriterion(*def, 5, "10000", "39999")}};
  const double select = bench::BestSeconds([&] { return Select(selection); }, runs, &ok);
  const double copy = bench::BestSeconds([] { return Shell("cat D1000 > COPY"); }, runs, &ok);
  Row("selection", select, "cat > COPY (read + write)", copy, "at most 3");

  int found = 0;
  const double lookup =
      bench::BestSeconds([&] { return (found = Lookup(code, kLastKey)) > 0; }, runs, &ok);
  const double grep = bench::BestSeconds(
      [] { return Shell(std::string("grep -F -m1 ") + kLastKey + " D1000 > /dev/null"); }, runs,
      &ok);
  Row("key lookup", lookup, "grep -F -m1", grep, "at most 0.5");

  const double sort = bench::BestSeconds([&] { return Sort(*def, 5, 1); }, runs, &ok);
  const std::string sortCommand = "LC_ALL=C sort -s -t '\t'" + SortKeyOption(*def, 1) +
                                  SortKeyOption(*def, 5) + " D1000 -o SORTED.GNU";
  const double gnuSort = bench::BestSeconds([&] { return Shell(sortCommand); }, runs, &ok);
  Row("sort", sort, "sort -s (two keys)", gnuSort, "at most 0.35");
  const double gnuSort1 =
      bench::BestSeconds([&] { return Shell(sortCommand + " --parallel=1"); }, 1, &ok);
  Row("", sort, "sort -s --parallel=1", gnuSort1, "");

  {
    std::FILE* awk = std::fopen("report.awk", "w");
    if (awk == nullptr) return 1;
    std::fputs(kReportAwk, awk);
    std::fclose(awk);
  }
  const double report = bench::BestSeconds([&] { return Report(*def); }, runs, &ok);
  const std::string reportCommand = "LC_ALL=C sort -s -t '\t'" + SortKeyOption(*def, 1) +
                                    SortKeyOption(*def, 4) +
                                    " D1000 | awk -f report.awk > REPORT.GNU";
  const double gnuReport = bench::BestSeconds([&] { return Shell(reportCommand); }, runs, &ok);
  Row("report", report, "sort -s | awk", gnuReport, "at most 1");

  // The compress file: AMOUNT and QTY with values small enough that the sums of a group fit.
  const std::vector<std::string> words = {"A20", "N7.2:5", "D", "A10", "N9:4"};
  const auto packed = datagen::ParseLayout(words);
  if (!packed ||
      !datagen::WriteDataFile(kCompressFile, *packed, count, 2, datagen::ValueDigits(words))) {
    std::fprintf(stderr, "runner_bench: cannot write the compress file\n");
    return 1;
  }
  const auto fresh = [] {
    std::filesystem::copy_file(kCompressFile, kCompressCopy,
                               std::filesystem::copy_options::overwrite_existing);
  };
  const double copyCompress =
      bench::BestSeconds([] { return Shell("cat D1001 > COPY"); }, runs, &ok);
  const double byName =
      bench::BestSeconds([&] { return CompressCopy(*packed, 1, 0); }, runs, &ok, fresh);
  const int groupsByName = DataFile::Open(kCompressCopy)->Count();
  Row("compress A", byName, "cat > COPY (read + write)", copyCompress, "at most 3");
  const double byNameCode =
      bench::BestSeconds([&] { return CompressCopy(*packed, 1, 4); }, runs, &ok, fresh);
  const int groupsByNameCode = DataFile::Open(kCompressCopy)->Count();
  Row("compress B", byNameCode, "cat > COPY (read + write)", copyCompress, "at most 3");

  std::printf("\nkey found in record %d; sorted outputs %s; report and awk's listing %s\n", found,
              SameBytes("SORTED", "SORTED.GNU") ? "identical" : "DIFFER",
              SameBytes("PRN.TXT", "REPORT.GNU") ? "identical" : "DIFFER");
  std::printf("compress A by NAME: %d groups; compress B by NAME and CODE: %d groups\n",
              groupsByName, groupsByNameCode);
  return ok ? 0 : 1;
}
