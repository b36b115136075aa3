#include "runner/print_job.h"

#include <optional>

#include "kit/messages.h"

namespace runner {

bool PrintJob(const std::function<void(PrintSink&)>& print) {
  std::optional<kit::Printer> printer = kit::Printer::Open(kit::EnvironmentPrinter());
  if (!printer) {
    kit::ShowError(PrinterFailure(""));
    return false;
  }
  PrinterSink sink(*printer);
  print(sink);
  if (printer->Close()) return true;
  kit::ShowError(PrinterFailure(printer->FailedName()));
  return false;
}

std::string PrinterFailure(const std::string& failed) {
  if (!failed.empty()) return failed + " CANNOT BE WRITTEN  ";
  const kit::PrinterTarget target = kit::EnvironmentPrinter();
  return (target.spooler.empty() ? target.file : std::string("PRINTER")) + " CANNOT BE WRITTEN  ";
}

}  // namespace runner
