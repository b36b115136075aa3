// A data directory holding the demo application, made by lorven-demo on the tests' fixed date
// (1987-03-05: its invoices run from April 1985 to March 1987), and what the tests read from it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace demotest {

constexpr const char* kClients = "D1000";
constexpr const char* kInvoices = "D1001";
constexpr size_t kRecordLength = 240;

// The records of a data file's bytes, deleted ones included.
inline std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
    out.push_back(bytes.substr(at, kRecordLength));
  }
  return out;
}

inline bool Deleted(const std::string& rec) { return static_cast<uint8_t>(rec[1]) == 0xFE; }

// The records a user sees: every one that is not deleted, in file order, side by side.
inline std::string LiveRecords(const std::string& bytes) {
  std::string out;
  for (const std::string& r : Records(bytes)) {
    if (!Deleted(r)) out += r;
  }
  return out;
}

// Positions first..first + width - 1 of a record (1-based, as in the system).
inline std::string Field(const std::string& rec, size_t first, size_t width) {
  return rec.substr(first, width);
}

// Keys that run each program of the demo to its end through the driver, looking at each item as
// it waits for its first key.
inline constexpr char kEveryProgram[] =
    "xA"
    // CLIENTS: the form (ESC at the key ends it), the list of every client (F7), left at once.
    "<Enter><Esc><F7><Esc>"
    // INVOICES: the form, the invoices of every date, the review of the first one.
    "<Down><Enter><Esc><F7><Esc><Esc>"
    // MONTHEND: two sorts; the invoice list and the client cards of the whole files (F7, a key
    // when the printer is ready, no alignment form); the chart of every date. Each item is
    // looked at as it waits for its first key.
    "<Down><Enter><Dump:list><F7><Dump:printer>x<Dump:cards><F7>x<Dump:aligned>N"
    "<Dump:dates><F7><Dump:chart>x"
    // Back at the program list; out of the runner and the system.
    "<Dump:programs><Esc><Esc>";

class DemoDirectory : public ::testing::Test {
 public:
  void SetUp() override { Remake(); }
  // The demo application afresh, whatever became of it.
  void Remake() {
    std::error_code ec;
    std::filesystem::remove_all(base.file("demo"), ec);
    const auto made = testsupport::RunScripted(base.path(), "lorven-demo", {"demo"}, "");
    ASSERT_EQ(made.status, 0) << made.stderrText;
    path = base.file("demo");
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string read(const std::string& name) const { return base.read("demo/" + name); }
  void write(const std::string& name, const std::string& bytes) const {
    base.write("demo/" + name, bytes);
  }
  bool exists(const std::string& name) const { return base.exists("demo/" + name); }
  void remove(const std::string& name) const { base.remove("demo/" + name); }

  // `lorven ARGS...` in the demo directory; the standard input holds `input`.
  testsupport::RunResult Lorven(const std::vector<std::string>& args,
                                const std::string& input = "") {
    return testsupport::RunScripted(path, "lorven", args, input);
  }

  testsupport::TempDir base;
  std::string path;
};

}  // namespace demotest
