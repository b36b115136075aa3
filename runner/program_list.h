// The program list of LVRUN: every program of PLORVEN, its name in column 5 and its description
// in column 22, 19 at a time on rows 3..21, with a bar to choose one. The position of the list
// (the first program listed, the bar's row) lasts from one showing to the next.
#pragma once

#include <optional>
#include <vector>

#include "kit/list_window.h"
#include "records/program_record.h"
#include "records/settings.h"

namespace runner {

// Up and Down move the bar and scroll the list at its ends; Home lists from the first program,
// PgUp 21 programs further on, End 21 back, PgDn from 20 before the last; each of those puts the
// bar on the top row. The bar never stands below the last program listed.
kit::ListOptions ProgramListOptions();

class ProgramList {
 public:
  explicit ProgramList(std::vector<records::ProgramRecord> programs);

  int Count() const { return static_cast<int>(programs_.size()); }
  const records::ProgramRecord& Program(int n) const {
    return programs_[static_cast<size_t>(n - 1)];
  }

  // Paints the list (the frame too unless it is on the screen already, titled with the company
  // name) and asks until ENTER or ESC: the number of the program chosen, nothing on ESC.
  std::optional<int> Choose(const records::SettingsRecord& settings, bool framed);

 private:
  void ShowRows();

  std::vector<records::ProgramRecord> programs_;
  kit::ListWindow list_;
};

// PLORVEN's records, read without creating the file; nothing when it cannot be read (a missing
// file included).
std::optional<std::vector<records::ProgramRecord>> ReadProgramsFile();

}  // namespace runner
