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

std::string ErrnoReason() {
  return errno ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace driver
