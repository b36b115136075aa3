// What the designer tests share: a directory with the help file, the
// settings and a data dictionary of two files, record builders, and reading messages off the
// prompt line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/messages.h"
#include "records/bytes.h"
#include "records/data_file_definition.h"
#include "records/report_definition.h"
#include "records/settings.h"
#include "tests/support/e2e.h"

namespace designertest {

inline std::string Pad(const std::string& s, size_t n) {
  return s + std::string(n > s.size() ? n - s.size() : 0, ' ');
}

inline std::string Str(const records::Bytes& b) { return std::string(b.begin(), b.end()); }

inline uint8_t Byte(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at));
}

struct Field {
  std::string name;
  char kind;
  int size;
  int decimals = 0;
};

inline std::string DataFile(int number, const std::string& name, const std::vector<Field>& fields,
                            int usage = 0) {
  records::DataFileDefinition def = records::NewDataFileDefinition();
  def.fileNumber = static_cast<int16_t>(number);
  def.name.set(Pad(name, 20));
  for (size_t i = 0; i < fields.size(); ++i) {
    records::FieldSlot& f = def.fields[i];
    f.name.set(Pad(fields[i].name, 15));
    f.kind = static_cast<uint8_t>(fields[i].kind);
    f.size = static_cast<uint8_t>(fields[i].size);
    f.decimals = static_cast<uint8_t>(fields[i].decimals);
  }
  def.usageCount = static_cast<int16_t>(usage);
  return Str(records::EncodeDataFileDefinition(def));
}

// CUSTOMERS: 1 NAME A 20, 2 CITY A 10, 3 AMOUNT N 5.2 (width 8), 4 SINCE D, 5 QTY N 3.
// ORDERS: 1 ORDER NO N 6, 2 PLACED D.
inline std::string TwoDataFiles() {
  return DataFile(1000, "CUSTOMERS",
                  {{"NAME", 'A', 20},
                   {"CITY", 'A', 10},
                   {"AMOUNT", 'N', 5, 2},
                   {"SINCE", 'D', 8},
                   {"QTY", 'N', 3}}) +
         DataFile(1001, "ORDERS", {{"ORDER NO", 'N', 6}, {"PLACED", 'D', 8}});
}

// Keys from the list into the field window of the definition's own file (the first file shown
// in the file window): ENTER opens the panel, two Up go round from the name row to the file row.
inline const char kToOwnFields[] = "<Enter><Up><Up><Enter><Enter>";

// True when the prompt line shows msg with the press-any-key text: centred when it fits, else
// scrolling, so the line is then some turn of the text.
inline bool ShowsMessage(const testsupport::ScreenDump& s, const std::string& msg) {
  const std::string text = msg + kit::kPressAnyKey;
  if (text.size() <= 80) {
    const int start = std::max(0, 38 - static_cast<int>(text.size()) / 2);
    return s.at(23, start, static_cast<int>(text.size())) == text;
  }
  return (text + text).find(s.row(23)) != std::string::npos;
}

class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    dir.write("SLORVEN", Str(records::EncodeSettings(records::DefaultSettings())));
    dir.write("FLORVEN", TwoDataFiles());
  }
  testsupport::RunResult Run(const std::string& par1, const std::string& script) {
    return testsupport::RunScripted(dir.path(), "LVDEF", {par1}, script);
  }
  const testsupport::ScreenDump& Screen(const testsupport::RunResult& r, const std::string& label) {
    const testsupport::ScreenDump* s = r.find(label);
    if (s == nullptr) {
      ADD_FAILURE() << "no dump " << label << "\n" << r.stderrText;
      return r.last();
    }
    return *s;
  }
  testsupport::TempDir dir;
};

// A report form named `name` on a data file, everything else as a new form has it; and a
// report forms file of such forms.
inline records::ReportDefinition Form(const std::string& name,
                                      const std::string& file = "CUSTOMERS") {
  records::ReportDefinition r = records::NewReport();
  r.name.set(Pad(name, 20));
  r.dataFileName.set(Pad(file, 20));
  return r;
}

inline std::string Forms(const std::vector<records::ReportDefinition>& forms) {
  std::string out;
  for (const auto& f : forms) out += Str(records::EncodeReport(f));
  return out;
}

class ReportDesigner : public Designer {
 protected:
  testsupport::RunResult Run(const std::string& script) { return Designer::Run("1", script); }
};

}  // namespace designertest
