// One print job of the runner: the printer of the environment (kit/printer.h) as a PrintSink,
// and the message the user gets when a job cannot be printed whole.
#pragma once

#include <functional>
#include <string>

#include "runner/report_lines.h"

namespace runner {

// Prints what `print` writes as one job; false, after telling the user, when it failed.
bool PrintJob(const std::function<void(PrintSink&)>& print);

// "PRN CANNOT BE WRITTEN  ", naming what failed: the printer file, "PRINTER" for a spooler, or
// the plain copy; with no name, the printer of the environment.
std::string PrinterFailure(const std::string& failed);

}  // namespace runner
