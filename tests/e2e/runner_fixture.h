// What the runner's end-to-end tests share: a data directory with the definitions of one data
// file STOCK and its screens, programs on them made with LVPROG, the data file's records written
// and read back as the runner keeps them, and reading messages off the screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/data_record.h"
#include "records/screen_definition.h"
#include "tests/e2e/designer_fixture.h"

namespace runtest {

using designertest::Pad;
using designertest::Str;

// STOCK (D1000): 1 CODE A 6, 2 NAME A 12, 3 QTY N 4, 4 PRICE N 5.2 (8 wide), 5 SOLD N 6,
// 6 WHEN D. Positions 1..6, 7..18, 19..22, 23..30, 31..36, 37..44.
inline std::vector<designertest::Field> StockFields() {
  return {{"CODE", 'A', 6},     {"NAME", 'A', 12}, {"QTY", 'N', 4},
          {"PRICE", 'N', 5, 2}, {"SOLD", 'N', 6},  {"WHEN", 'D', 8}};
}

struct Placed {
  int field;
  int row;
  int col;
};

struct Formula {
  int field;
  int op1;
  int opr;  // 0 none, 1 +, 2 -, 3 *, 4 /
  int op2;
  int order;
};

inline records::ScreenDefinition Screen(const std::string& name, uint8_t type, int enteredBy,
                                        int help, const std::vector<Placed>& placed,
                                        const std::vector<Formula>& formulas = {}) {
  records::ScreenDefinition s = records::NewScreen();
  s.name.set(Pad(name, 20));
  s.dataFileName.set(Pad("STOCK", 20));
  s.screenType = type;
  s.enteredBy = static_cast<uint8_t>(enteredBy);
  s.helpField = static_cast<uint8_t>(help);
  for (const Placed& p : placed) {
    s.rows[static_cast<size_t>(p.field - 1)] = static_cast<uint8_t>(p.row);
    s.columns[static_cast<size_t>(p.field - 1)] = static_cast<uint8_t>(p.col);
  }
  for (const Formula& f : formulas) {
    const size_t i = static_cast<size_t>(f.field - 1);
    s.operand1[i] = static_cast<uint8_t>(f.op1);
    s.operation[i] = static_cast<uint8_t>(f.opr);
    s.operand2[i] = static_cast<uint8_t>(f.op2);
    s.calculationOrder[i] = static_cast<uint8_t>(f.order);
  }
  return s;
}

// ENTRY, a form keyed by CODE with NAME for help: labels at column 5 (values at 21), one field
// every second row from row 3; SOLD keeps a running total of QTY (SOLD := SOLD + QTY).
inline records::ScreenDefinition EntryScreen() {
  return Screen("ENTRY", records::kScreenForm, 1, 2,
                {{1, 3, 5}, {2, 5, 5}, {3, 7, 5}, {4, 9, 5}, {5, 11, 5}, {6, 13, 5}},
                {{5, 5, 1, 3, 1}});
}

// LIST, a line screen selected by CODE: CODE at 1, NAME at 8, QTY at 21, PRICE at 26, SOLD at
// 35, WHEN at 42, all on row 1; SOLD keeps the same running total.
inline records::ScreenDefinition ListScreen() {
  return Screen("LIST", records::kScreenLine, 1, 0,
                {{1, 1, 1}, {2, 1, 8}, {3, 1, 21}, {4, 1, 26}, {5, 1, 35}, {6, 1, 42}},
                {{5, 5, 1, 3, 1}});
}

// A record of STOCK from its field texts (each padded or cut to its width).
inline std::string Record(const std::string& code, const std::string& name,
                          const std::string& qty = "", const std::string& price = "",
                          const std::string& sold = "", const std::string& when = "") {
  records::DataRecord rec = records::NewRecord();
  const std::string text = Pad(code, 6).substr(0, 6) + Pad(name, 12).substr(0, 12) +
                           Pad(qty, 4).substr(0, 4) + Pad(price, 8).substr(0, 8) +
                           Pad(sold, 6).substr(0, 6) + Pad(when, 8).substr(0, 8);
  records::PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return std::string(rec.begin(), rec.end());
}

inline std::string Deleted() {
  records::DataRecord rec = records::NewRecord();
  records::MarkDeleted(rec);
  return std::string(rec.begin(), rec.end());
}

inline std::string Records(const std::vector<std::string>& recs) {
  std::string out;
  for (const std::string& r : recs) out += r;
  return out;
}

// An LVPROG script that adds a program with one screen item: the screen picked by its place in
// QLORVEN's list (1..) and the transaction type's key ("0" inquiry, "1" update, "2" update/add
// or, on a line screen, file review, "3" add to EOF, "4" file review).
inline std::string NewProgram(const std::string& name, const std::string& description, int screen,
                              const std::string& type, bool first) {
  std::string keys = first ? "" : "A";
  keys += name + "<Enter>" + description + "<Enter><Enter>1";
  for (int k = 1; k < screen; ++k) keys += "<Down>";
  return keys + "<Enter>" + type + "<Esc>";
}

// The runner's data directory: the help file, the settings, STOCK and its screens ENTRY and LIST.
inline void WriteRunnerDirectory(const testsupport::TempDir& dir) {
  std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
  dir.write("SLORVEN", Str(records::EncodeSettings(records::DefaultSettings())));
  dir.write("FLORVEN", designertest::DataFile(1000, "STOCK", StockFields()));
  dir.write("QLORVEN",
            Str(records::EncodeScreen(EntryScreen())) + Str(records::EncodeScreen(ListScreen())));
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { WriteRunnerDirectory(dir); }
  // Programs made with LVPROG: (name, description, screen, type) for each.
  struct Program {
    std::string name;
    int screen;
    std::string type;
  };
  void MakePrograms(const std::vector<Program>& programs) {
    std::string script;
    for (size_t k = 0; k < programs.size(); ++k) {
      script += NewProgram(programs[k].name, programs[k].name + " WORK", programs[k].screen,
                           programs[k].type, k == 0);
    }
    const testsupport::RunResult r =
        testsupport::RunScripted(dir.path(), "LVPROG", {}, script + "<Esc>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
  }
  testsupport::RunResult Run(const std::string& script) {
    return testsupport::RunScripted(dir.path(), "LVRUN", {}, script);
  }
  // The screens of a run, for a failure's message.
  static std::string Screens(const testsupport::RunResult& r) {
    std::string out = r.stderrText;
    for (const testsupport::ScreenDump& s : r.screens) {
      out += "--- " + s.label + "\n";
      for (const std::string& row : s.text) out += row + "\n";
    }
    return out;
  }
  const testsupport::ScreenDump& Shot(const testsupport::RunResult& r, const std::string& label) {
    const testsupport::ScreenDump* s = r.find(label);
    if (s == nullptr) {
      ADD_FAILURE() << "no dump " << label << "\n" << r.stderrText;
      return r.last();
    }
    return *s;
  }
  // True when some screen of the run showed the message with the press-any-key text.
  static bool Told(const testsupport::RunResult& r, const std::string& message) {
    for (const testsupport::ScreenDump& s : r.screens) {
      if (designertest::ShowsMessage(s, message)) return true;
    }
    return false;
  }
  testsupport::TempDir dir;
};

}  // namespace runtest
