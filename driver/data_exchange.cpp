#include "driver/data_exchange.h"

#include <cstdio>

#include "kit/chain.h"
#include "records/locks.h"
#include "records/store_setting.h"
#include "records/text.h"
#include "records/text_encoding.h"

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

int FileInUse(const char* command, const std::string& dataFile, const std::string& name) {
  const std::string failure = records::StoreOf(dataFile).Failure();
  std::fprintf(
      stderr, "lorven %s: %s (%s): %s\n", command, dataFile.c_str(),
      records::Utf8OfCp437(name).c_str(),
      std::string(records::TrimBlanks(failure.empty() ? records::kFileInUse : failure)).c_str());
  return failure.empty() ? kit::kStatusInUse : kit::kStatusFailed;
}

}  // namespace driver
