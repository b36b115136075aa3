// The chain of programs, written once: the marker files through which LVMENU names the next
// task, the program (and PAR1) the driver starts for each, the PAR1 with which LVMENU comes back,
// and the exit statuses by which the programs tell the driver how they ended.
//
//   marker  program     LVMENU resumes with PAR1
//   DP      LVRUN       6 (main menu, no notice)
//   DD      LVDEF 4     1 (programming menu on A. DATA FILES)
//   DG      LVDEF 3     4
//   DR      LVDEF 1     2
//   DS      LVDEF 2     3
//   DW      LVPROG      5
//   DE      (the user leaves the system)
//
// A marker is an empty file; its existence is the message. LVMENU leaves exactly one each time
// it ends normally; the driver removes a task marker before it starts the program it names.
//
// The markers are one user's: several users may sit in the menus of one data directory, each
// under a driver of their own. So each driver keeps them in a place of its own, a private
// directory that it names to its programs in LORVEN_MARKERS and removes when it ends; LVMENU
// started without a driver leaves them in the current directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// PAR1 of LVMENU: the first start shows the opening notice; 1..5 open the programming menu on
// that item; any other value shows the main menu without the notice.
constexpr int16_t kMenuFirstStart = 0;
constexpr int16_t kMenuMainMenu = 6;

// PAR1 of LVDEF: which designer runs.
constexpr int16_t kDesignReportForms = 1;
constexpr int16_t kDesignScreens = 2;
constexpr int16_t kDesignCharts = 3;
constexpr int16_t kDesignDataFiles = 4;
constexpr int16_t kNoParameter = INT16_MIN;  // the program takes none (LVPROG, LVRUN)

constexpr const char* kMenuProgram = "LVMENU";

struct ChainTask {
  const char* marker;
  const char* program;
  int16_t parameter;   // kNoParameter: none
  int16_t resumeWith;  // LVMENU's PAR1 afterwards
};

// In the order in which LVMENU removes the task markers at its start.
constexpr ChainTask kChainTasks[] = {
    {"DP", "LVRUN", kNoParameter, kMenuMainMenu},
    {"DD", "LVDEF", kDesignDataFiles, 1},
    {"DG", "LVDEF", kDesignCharts, 4},
    {"DR", "LVDEF", kDesignReportForms, 2},
    {"DS", "LVDEF", kDesignScreens, 3},
    {"DW", "LVPROG", kNoParameter, 5},
};

// Left when the user leaves the system; LVMENU never removes it.
constexpr const char* kLeaveMarker = "DE";

// Names the directory of this session's markers (set by the driver, not by hand).
constexpr const char* kMarkersVariable = "LORVEN_MARKERS";

// Where the marker of this name is: in the place LORVEN_MARKERS names, or the current directory.
std::string MarkerPath(std::string_view marker);

// The task of a marker name; nullptr for any other name (kLeaveMarker included).
constexpr const ChainTask* ChainTaskForMarker(std::string_view marker) {
  for (const ChainTask& t : kChainTasks) {
    if (marker == t.marker) return &t;
  }
  return nullptr;
}

// The task that item k (1 "A. DATA FILES" .. 5 "E. PROGRAMS MAINTENANCE") of LVMENU's
// programming menu hands over: the one after which LVMENU comes back on that item.
constexpr const ChainTask* ProgrammingMenuTask(int item) {
  for (const ChainTask& t : kChainTasks) {
    if (t.resumeWith == item) return &t;
  }
  return nullptr;
}

// The task of "A. APPLICATIONS" in the main menu: the runner.
inline constexpr const ChainTask& kApplicationsTask = kChainTasks[0];
static_assert(std::string_view(kChainTasks[0].program) == "LVRUN");

// Exit statuses of every program of the chain. A program killed by a signal ends, as the shell
// says, with 128 + the signal's number.
constexpr int kStatusDone = 0;          // ended as the user asked (or as the system defines)
constexpr int kStatusFailed = 1;        // a file it needs could not be read or written; shown
constexpr int kStatusUsage = 2;         // PAR1 not a number, or no terminal: nothing was shown
constexpr int kStatusInUse = 3;         // refused: other users work in the data directory
constexpr int kStatusScriptEnded = 99;  // the key script ran out (scripted back end)

}  // namespace kit
