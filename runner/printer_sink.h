// Printed text of the runner (a PrintSink) into a print job of the kit's printer.
#pragma once

#include <string_view>

#include "kit/printer.h"
#include "runner/report_lines.h"

namespace runner {

// Text and line ends (CR LF) to the printer and its plain copy, codes to the printer only.
class PrinterSink : public PrintSink {
 public:
  explicit PrinterSink(kit::Printer& printer) : printer_(printer) {}
  void Text(std::string_view text) override { printer_.Write(text); }
  void Code(std::string_view bytes) override { printer_.Code(bytes); }
  void EndLine() override { printer_.Write("\r\n"); }

 private:
  kit::Printer& printer_;
};

}  // namespace runner
