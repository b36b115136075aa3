// The calls that change files, as the fault shim (tests/fault_shim) counts them across every
// process of a run: how to have them counted, how to make the n-th of a kind fail, how to have
// the program killed right after the n-th, and reading the counts back.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

// In the shim's order.
enum class FileCall { kOpen, kWrite, kFsync, kRename, kUnlink };
constexpr FileCall kFileCalls[] = {FileCall::kOpen, FileCall::kWrite, FileCall::kFsync,
                                   FileCall::kRename, FileCall::kUnlink};
const char* FileCallName(FileCall call);  // "open", "write", ...

struct FileCallCounts {
  std::array<int64_t, 5> calls{};
  int64_t all = 0;
  int64_t failed = 0;  // the number of the call that failed, 0 for none
  int64_t of(FileCall call) const { return calls[static_cast<size_t>(call)]; }
};

// The environment that loads the shim and counts into countsFile (a path with a slash).
std::map<std::string, std::string> CountingFileCalls(const std::string& countsFile);
// ... and fails the nth call of the kind with the error (ENOSPC or EIO); after that the program
// reads `then` over and over in place of the rest of its script.
std::map<std::string, std::string> FailingFileCall(const std::string& countsFile, FileCall call,
                                                   int64_t nth, int error,
                                                   const std::string& then = "");
// ... and kills the program (SIGKILL) right after call n of the run (0: before the first), or
// sends it another signal there.
std::map<std::string, std::string> KilledAfterFileCall(const std::string& countsFile, int64_t n,
                                                       int signal = 9);

// Zeros when the file is missing; the file is removed afterwards, for the next run.
FileCallCounts TakeFileCallCounts(const std::string& countsFile);

}  // namespace testsupport
