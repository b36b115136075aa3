// One print job of the runner: the printer of the environment (kit/printer.h) as a PrintSink,
// and the message the user gets when a job cannot be printed whole.
#pragma once

#include <functional>
#include <string>

#include "kit/printer.h"
#include "runner/report_lines.h"

namespace runner {

// Printed text into a print job: text and line ends (CR LF) to the printer and its plain copy,
// codes to the printer only.
class PrinterSink : public PrintSink {
 public:
  explicit PrinterSink(kit::Printer& printer) : printer_(printer) {}
  void Text(std::string_view text) override { printer_.Write(text); }
  void Code(std::string_view bytes) override { printer_.Code(bytes); }
  void EndLine() override { printer_.Write("\r\n"); }

 private:
  kit::Printer& printer_;
};

// Prints what `print` writes as one job; false, after telling the user, when it failed.
bool PrintJob(const std::function<void(PrintSink&)>& print);

// "PRN CANNOT BE WRITTEN  ", naming what failed: the printer file, "PRINTER" for a spooler, or
// the plain copy; with no name, the printer of the environment.
std::string PrinterFailure(const std::string& failed);

}  // namespace runner
