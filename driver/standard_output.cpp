#include "driver/standard_output.h"

#include <cerrno>
#include <cstdio>

#include "driver/data_exchange.h"
#include "kit/chain.h"

namespace driver {

bool StandardOutputFlushed(const std::string& who) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: the standard output cannot be written%s\n", who.c_str(),
               ErrnoReason().c_str());
  return false;
}

int WithStandardOutputClosed(int status) {
  // A failed write has been told by the command that made it; what remains is what only the
  // closing shows (a file on a network disk).
  const bool told = std::ferror(stdout);
  errno = 0;
  if (std::fclose(stdout) == 0 || told) return status;
  std::fprintf(stderr, "lorven: the standard output cannot be written%s\n", ErrnoReason().c_str());
  return kit::kStatusFailed;
}

}  // namespace driver
