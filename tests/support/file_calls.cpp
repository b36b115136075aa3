#include "tests/support/file_calls.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/e2e.h"

namespace testsupport {

const char* FileCallName(FileCall call) {
  // Indexed by the enum value, so the names must keep the order of FileCall.
  static const char* const kNames[] = {"open", "write", "fsync", "rename", "unlink"};
  return kNames[static_cast<size_t>(call)];
}

std::map<std::string, std::string> CountingFileCalls(const std::string& countsFile) {
  return {{"LD_PRELOAD", FaultShimPath()}, {"LORVEN_FAULT_COUNTS", countsFile}};
}

std::map<std::string, std::string> FailingFileCall(const std::string& countsFile, FileCall call,
                                                   int64_t nth, int error,
                                                   const std::string& then) {
  auto env = CountingFileCalls(countsFile);
  env["LORVEN_FAULT_THEN"] = then;
  // The third write failing for lack of space reads "write:3:ENOSPC". Any error other than EIO
  // becomes ENOSPC.
  env["LORVEN_FAULT_FAIL"] = std::string(FileCallName(call)) + ":" + std::to_string(nth) +
                             (error == EIO ? ":EIO" : ":ENOSPC");
  return env;
}

std::map<std::string, std::string> KilledAfterFileCall(const std::string& countsFile, int64_t n,
                                                       int signal) {
  auto env = CountingFileCalls(countsFile);
  env["LORVEN_FAULT_KILL"] = std::to_string(n);
  env["LORVEN_FAULT_SIGNAL"] = std::to_string(signal);
  return env;
}

FileCallCounts TakeFileCallCounts(const std::string& countsFile) {
  FileCallCounts counts;
  std::ifstream in(countsFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads the k-th 8-byte little-endian number; bytes past the end count as zero. Numbers 0 to 4
  // are the kinds, 5 the total and 6 the failed call, 56 bytes together.
  auto at = [&](size_t k) {
    uint64_t v = 0;
    for (size_t b = 0; b < 8 && 8 * k + b < bytes.size(); ++b) {
      v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[8 * k + b])) << (8 * b);
    }
    return static_cast<int64_t>(v);
  };
  for (size_t k = 0; k < counts.calls.size(); ++k) counts.calls[k] = at(k);
  counts.all = at(counts.calls.size());
  counts.failed = at(counts.calls.size() + 1);
  ::unlink(countsFile.c_str());
  return counts;
}

}  // namespace testsupport
