// In-memory definition files for the designer's tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "programmer/program_lines.h"

namespace testing_support {

using records::LString;

// Blanks fill a short text up to N, and a longer one is cut at N. A stored name has its full
// width, so a lookup that compares lengths needs this form.
template <int N>
LString<N> Padded(const std::string& text) {
  std::string padded = text;
  padded.resize(N, ' ');
  return LString<N>::of(padded);
}

class FakeDefinitions : public programmer::Definitions {
 public:
  // The key is the record number. These maps are independent of the name lists below: renaming an
  // entry of a list leaves the name inside the record as it was, so a test can make the two
  // disagree.
  std::map<int, records::DataFileDefinition> files;
  std::map<int, records::ScreenDefinition> screens;
  std::map<int, records::ReportDefinition> reports;
  std::map<int, records::ChartDefinition> charts;
  // The name of record r stands at index r - 1.
  std::vector<LString<20>> fileNames, screenNames, reportNames, chartNames;

  std::optional<records::DataFileDefinition> File(int r) const override { return Get(files, r); }
  std::optional<records::ScreenDefinition> Screen(int r) const override { return Get(screens, r); }
  std::optional<records::ReportDefinition> Report(int r) const override { return Get(reports, r); }
  std::optional<records::ChartDefinition> Chart(int r) const override { return Get(charts, r); }
  // Returns the list itself, so a name a test changes or clears afterwards is seen by the next
  // call.
  const std::vector<LString<20>>& FileNames() const override { return fileNames; }
  const std::vector<LString<20>>& ScreenNames() const override { return screenNames; }
  const std::vector<LString<20>>& ReportNames() const override { return reportNames; }
  const std::vector<LString<20>>& ChartNames() const override { return chartNames; }

 private:
  // Hands out a copy, or nullopt for a record number that was not set. find is used because
  // operator[] would insert a missing record and does not work on a const map.
  template <typename T>
  static std::optional<T> Get(const std::map<int, T>& m, int r) {
    auto at = m.find(r);
    if (at == m.end()) return std::nullopt;
    return at->second;
  }
};

}  // namespace testing_support
