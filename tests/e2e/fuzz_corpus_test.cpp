// The seed corpus of the fuzz targets (fuzz/corpus/<target>/) holds real files made by the
// programs: the files that every write path of write_paths.h leaves, record by record where the
// target reads one record, a journal that a failing disk left behind, and a data file of the
// data generator; the scripts of those write paths; and the bytes terminals send for keys. This
// test makes them all again and checks that each is in the corpus (named by a hash of its bytes).
// After a change to what the programs write:
//
//   LORVEN_WRITE_CORPUS=1 ctest --test-dir build -R FuzzCorpusSeeds
//
// adds the new seeds; the corpus keeps the old ones and every input that ever broke a promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "records/data_record.h"
#include "records/program_changes.h"
#include "tests/e2e/write_paths.h"
#include "tests/support/e2e.h"
#include "tests/support/file_calls.h"

namespace {

using writepaths::Files;

// target -> seed name -> bytes
using Corpus = std::map<std::string, std::map<std::string, std::string>>;

std::string Hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return name;
}

void Add(Corpus& corpus, const std::string& target, const std::string& bytes) {
  corpus[target][Hash(bytes)] = bytes;
}

void AddRecords(Corpus& corpus, const std::string& target, const std::string& file, size_t length) {
  for (size_t at = 0; at < file.size(); at += length) Add(corpus, target, file.substr(at, length));
}

// What the fuzz targets read, out of the files of a data directory.
void AddFiles(Corpus& corpus, const Files& files) {
  const struct {
    const char* file;
    const char* target;
    size_t record;  // 0: the whole file is one input
  } kinds[] = {
      {"SLORVEN", "settings_fuzz", 0},     {"FLORVEN", "dictionary_fuzz", 1926},
      {"RLORVEN", "reports_fuzz", 898},    {"QLORVEN", "screens_fuzz", 670},
      {"GLORVEN", "charts_fuzz", 92},      {"PLORVEN", "programs_fuzz", 52},
      {"HELP.LES", "help_file_fuzz", 620}, {records::kJournalName, "journal_fuzz", 0},
  };
  for (const auto& k : kinds) {
    const auto f = files.find(k.file);
    if (f == files.end()) continue;
    if (k.record == 0) {
      Add(corpus, k.target, f->second);
    } else {
      AddRecords(corpus, k.target, f->second, k.record);
    }
  }
  // Each screen with its data file's definition and the file's first record (blanks when it has
  // none): what the formulas are computed on.
  const auto screens = files.find("QLORVEN"), florven = files.find("FLORVEN");
  if (screens != files.end() && florven != files.end()) {
    for (size_t q = 0; q + 670 <= screens->second.size(); q += 670) {
      const std::string screen = screens->second.substr(q, 670);
      for (size_t f = 0; f + 1926 <= florven->second.size(); f += 1926) {
        const std::string file = florven->second.substr(f, 1926);
        if (screen.substr(22, 21) != file.substr(2, 21)) continue;
        const int number = static_cast<uint8_t>(file[0]) | (static_cast<uint8_t>(file[1]) << 8);
        const auto data = files.find(records::DataFileName(number));
        std::string record(records::kDataRecordLength, ' ');
        if (data != files.end() && data->second.size() >= record.size()) {
          record = data->second.substr(0, record.size());
        }
        Add(corpus, "formula_fuzz", screen + file + record);
      }
    }
  }
  for (const auto& [name, bytes] : files) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".DAT") != 0) continue;
    Add(corpus, "program_file_fuzz", bytes);
    Add(corpus, "program_compile_fuzz", bytes);
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size(); at += records::kProgramLineLength) {
      const std::string line = bytes.substr(at, records::kProgramLineLength);
      lines.push_back(records::DecodeProgramLine(
          records::ByteView(reinterpret_cast<const uint8_t*>(line.data()), line.size())));
    }
    for (const records::ProgramItem& item : records::ParseProgramLines(lines).items) {
      Add(corpus, "program_items_fuzz", designertest::Str(records::EncodeRecord(item)));
    }
  }
}

Corpus MakeSeeds() {
  Corpus corpus;
  testsupport::TempDir dir;
  for (const writepaths::WritePath& path : writepaths::WritePaths()) {
    writepaths::Lay(dir, writepaths::StartingFiles(path));
    testsupport::RunScripted(dir.path(), path.run.program, path.run.args, path.run.script);
    AddFiles(corpus, writepaths::Snapshot(dir));
    Add(corpus, "script_fuzz", path.run.script);
  }

  // A save whose program file cannot be put in place leaves its journal.
  const writepaths::WritePath& save =
      *std::find_if(writepaths::WritePaths().begin(), writepaths::WritePaths().end(),
                    [](const writepaths::WritePath& p) { return p.id == "ProgramSaved"; });
  writepaths::Lay(dir, writepaths::StartingFiles(save));
  testsupport::RunScripted(
      dir.path(), save.run.program, save.run.args, save.run.script,
      testsupport::FailingFileCall(dir.file(".calls"), testsupport::FileCall::kRename, 2, EIO));
  EXPECT_TRUE(dir.exists(records::kJournalName));
  AddFiles(corpus, writepaths::Snapshot(dir));

  int status = -1;
  // The demo application: screens with formulas over files with records, and its programs. Its
  // dates follow the day it is made, so it is made on the tests' fixed one.
  {
    testsupport::TempDir demo;
    std::filesystem::remove(demo.path());
    testsupport::CaptureShell("LORVEN_DATE=1987-03-05 '" + testsupport::ProgramPath("lorven-demo") +
                                  "' '" + demo.path() + "'",
                              &status);
    EXPECT_EQ(status, 0);
    AddFiles(corpus, writepaths::Snapshot(demo));
  }

  // Records of the data file CUSTOMERS (NAME A 20, CITY A 10, AMOUNT N 5.2, SINCE D, QTY N 3).
  testsupport::CaptureShell("cd '" + dir.path() + "' && '" +
                                testsupport::ProgramPath("make_data_file") +
                                "' D1000 4 A20 A10 N5.2 D N3",
                            &status);
  EXPECT_EQ(status, 0);
  const std::string data = dir.read("D1000");
  Add(corpus, "data_file_fuzz", data);
  const std::string customers = dir.read("FLORVEN").substr(0, records::kDataFileDefinitionLength);
  for (size_t at = 0; at < data.size(); at += records::kDataRecordLength) {
    Add(corpus, "data_record_fuzz",
        customers + data.substr(at, records::kDataRecordLength) + "  123.45");
  }

  // What terminals send: xterm's cursor and function keys (plain, application mode, modified),
  // the vt220 editing keys, the Linux console's F1, rxvt's modified Delete, text in UTF-8, and
  // Enter as CR, LF and CR LF.
  for (const char* keys :
       {"\x1b[A\x1b[B\x1b[C\x1b[D", "\x1bOA\x1bOH\x1bOF", "\x1bOP\x1bOQ\x1bOR\x1bOS",
        "\x1b[15~\x1b[17~\x1b[21~", "\x1b[1;5A\x1b[3;2~", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "\x1b[[A",
        "\x1b[3$", "CAF\xc3\x89 \xe2\x96\x91", "a\rb\nc\r\nd\x7f\x1b"}) {
    Add(corpus, "key_decoder_fuzz", keys);
  }
  return corpus;
}

TEST(FuzzCorpusSeeds, TheCorpusHoldsTheFilesTheProgramsMake) {
  const char* source = std::getenv("LORVEN_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path root = std::filesystem::path(source) / "fuzz" / "corpus";
  const bool write = std::getenv("LORVEN_WRITE_CORPUS") != nullptr;
  int seeds = 0;
  for (const auto& [target, inputs] : MakeSeeds()) {
    for (const auto& [name, bytes] : inputs) {
      ++seeds;
      const std::filesystem::path file = root / target / name;
      std::ifstream in(file, std::ios::binary);
      const std::string held((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      if (in && held == bytes) continue;
      if (write) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        continue;
      }
      ADD_FAILURE() << file << " is missing from the corpus (LORVEN_WRITE_CORPUS=1 adds it)";
    }
  }
  std::printf("%d seeds made by the programs\n", seeds);
}

}  // namespace
