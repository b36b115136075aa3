// Whole-file rewrites stream: deleting one definition from a definitions file many times larger
// than the memory a program may take still works, and leaves every other record in its order.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "records/definitions_file.h"
#include "records/dictionary.h"
#include "records/report_definition.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

constexpr long kMiB = 1 << 20;

// Runs fn in a child process whose address space may grow by only `room` bytes beyond what it
// has at the start; true when fn returned true (an out-of-memory abort is false).
bool WithLittleMemory(long room, const std::function<bool()>& fn) {
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + room);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    // Whatever happens, the child never returns into the test runner.
    try {
      _exit(fn() ? 0 : 1);
    } catch (...) {
      _exit(3);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file of `count` records of `length` bytes, record k filled with the low byte of k and its
// name (at nameOffset) "R" + k.
void MakeHugeFile(const char* name, int length, int nameOffset, int count) {
  std::ofstream out(name, std::ios::binary);
  Bytes record(static_cast<size_t>(length));
  for (int k = 1; k <= count; ++k) {
    std::fill(record.begin(), record.end(), static_cast<uint8_t>(k));
    LString<20>::of("R" + std::to_string(k)).write(record.data() + nameOffset);
    out.write(reinterpret_cast<const char*>(record.data()), length);
  }
}

}  // namespace

class HugeFileTest : public InTempDir {
 protected:
  Bytes RecordAt(const char* name, int length, int n) {
    std::ifstream in(name, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(n - 1) * length);
    Bytes record(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(record.data()), length);
    return record;
  }
};

TEST_F(HugeFileTest, DeletingOneDefinitionNeedsNoCopyOfTheFile) {
  const int count = 48 * kMiB / kDataFileDefinitionLength;  // 48 MB of FLORVEN
  MakeHugeFile("FLORVEN", kDataFileDefinitionLength, 2, count);
  const Bytes second = RecordAt("FLORVEN", kDataFileDefinitionLength, 2);
  const Bytes last = RecordAt("FLORVEN", kDataFileDefinitionLength, count);
  EXPECT_TRUE(WithLittleMemory(16 * kMiB, [] {
    auto dictionary = OpenDictionary();
    return dictionary && dictionary->DeleteDefinition(1);
  }));
  std::ifstream in("FLORVEN", std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long>(in.tellg()),
            static_cast<long>(count - 1) * kDataFileDefinitionLength);
  EXPECT_EQ(RecordAt("FLORVEN", kDataFileDefinitionLength, 1), second);
  EXPECT_EQ(RecordAt("FLORVEN", kDataFileDefinitionLength, count - 1), last);
}

TEST_F(HugeFileTest, TheFinalRewriteOfAHugeDefinitionsFileStreams) {
  const int count = 48 * kMiB / kReportLength;
  MakeHugeFile("RLORVEN", kReportLength, kReportKind.nameOffset, count);
  const Bytes second = RecordAt("RLORVEN", kReportLength, 2);
  const Bytes last = RecordAt("RLORVEN", kReportLength, count);
  EXPECT_TRUE(WithLittleMemory(16 * kMiB, [] {
    auto reports = OpenDefinitionsFile(kReportKind);
    if (!reports) return false;
    auto list = reports->LoadList();
    list.erase(list.begin());
    return reports->Rewrite(list);
  }));
  std::ifstream in("RLORVEN", std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long>(in.tellg()), static_cast<long>(count - 1) * kReportLength);
  EXPECT_EQ(RecordAt("RLORVEN", kReportLength, 1), second);
  EXPECT_EQ(RecordAt("RLORVEN", kReportLength, count - 1), last);
}
