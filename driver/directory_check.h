// `lorven check`: reads every file of the data directory and says, a line each, what is wrong:
// files that are not a whole number of records, definitions that break the rules of the data
// dictionary or point at fields and files that do not exist, usage counts that disagree with the
// saved programs, programs whose files cannot be run, and records of data files that do not fit
// their definition. It changes nothing, except with repair: then it first finishes a program
// change cut short and sets every usage count to the number of saved programs that use it (the
// one repair that is always safe), and tells what it changed.
#pragma once

#include <string>
#include <vector>

#include "driver/command_line.h"

namespace driver {

struct CheckOutcome {
  std::vector<std::string> repairs;   // what repair changed
  std::vector<std::string> problems;  // what is wrong (after the repairs)
};

// In the current directory, whose lock the caller holds.
CheckOutcome CheckDirectory(bool repair);

// Prints the repairs and the problems on the standard output: 0 when nothing is wrong (then
// nothing is printed but the repairs), 1 otherwise.
int Check(const CommandLine& command);

}  // namespace driver
