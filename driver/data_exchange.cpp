#include "driver/data_exchange.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/chain.h"

namespace driver {

int ExchangeFailed(const char* command, const std::string& what) {
  std::fprintf(stderr, "lorven %s: %s\n", command, what.c_str());
  return kit::kStatusFailed;
}

bool WarnOfFindings(const DataFileFindings& found) {
  for (const std::string& line : found.Lines()) {
    std::fprintf(stderr, "lorven export: warning: %s\n", line.c_str());
  }
  return found.Any();
}

std::string ErrnoReason() {
  return errno ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace driver
