#include "driver/directory_check.h"

#include <cstdio>

#include "driver/check_findings.h"
#include "driver/standard_output.h"
#include "kit/chain.h"

namespace driver {

CheckOutcome CheckDirectory(bool repair) {
  CheckOutcome outcome;
  if (repair) RepairUsageCounts(outcome.repairs, outcome.problems);
  Findings& out = outcome.problems;
  CheckRecordLengths(out);
  CheckScratchFiles(out);
  const DefinitionFiles d = ReadDefinitionFiles(out);
  CheckDefinitions(d, out);
  CheckPrograms(d, out);
  CheckDataFiles(d, out);
  return outcome;
}

int Check(const CommandLine& command) {
  const CheckOutcome outcome = CheckDirectory(command.repair);
  for (const std::string& line : outcome.repairs) std::printf("repaired: %s\n", line.c_str());
  for (const std::string& line : outcome.problems) std::printf("%s\n", line.c_str());
  if (!StandardOutputFlushed("lorven check")) return kit::kStatusFailed;
  return outcome.problems.empty() ? kit::kStatusDone : kit::kStatusFailed;
}

}  // namespace driver
