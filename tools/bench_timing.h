// What the benchmark uses: its options, the directory it works in, the shortest and the median
// time of a task over several runs, and the peers' shell commands.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Options {
  std::vector<int> records = {1000000};  // each size in turn
  int runs = 3;
  std::string dir;                            // where to work; a new one under /tmp when empty
  std::map<std::string, std::string> others;  // any other "--name value", by its name
};

// The "--name value" pairs of the command line: --records (one size or several, "1000000,4000000"),
// --runs, --dir and the others. A size that is not a number reads as 0.
inline Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--records") {
      o.records.clear();
      for (const char* p = argv[i + 1]; *p != 0;) {
        char* end = nullptr;
        o.records.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
      }
    } else if (name == "--runs") {
      o.runs = std::atoi(argv[i + 1]);
    } else if (name == "--dir") {
      o.dir = argv[i + 1];
    } else {
      o.others[name] = argv[i + 1];
    }
  }
  return o;
}

// The directory a benchmark works in, entered for as long as this lives: the one named, or a
// new one under /tmp (prefix-XXXXXX) that goes away with it.
class WorkDirectory {
 public:
  WorkDirectory(const std::string& named, const std::string& prefix) : path_(named) {
    if (path_.empty()) {
      std::string pattern = "/tmp/" + prefix + "-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) return;
      path_ = pattern;
      made_ = true;
    }
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    std::filesystem::current_path(path_, ec);
    entered_ = !ec;
  }
  ~WorkDirectory() {
    if (!made_) return;
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool Entered() const { return entered_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
  bool entered_ = false;
};

struct Timing {
  double min = 0;     // seconds
  double median = 0;  // of an even count, the mean of the middle two
};

// The shortest and the median of `runs` runs of the task, `before` run ahead of each (untimed).
// A run whose task returns false clears *ok.
inline Timing TimeRuns(const std::function<bool()>& task, int runs, bool* ok,
                       const std::function<void()>& before = {}) {
  std::vector<double> took;
  for (int r = 0; r < runs; ++r) {
    if (before) before();
    const auto start = std::chrono::steady_clock::now();
    const bool good = task();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    if (!good) *ok = false;
    took.push_back(d.count());
  }
  std::sort(took.begin(), took.end());
  const size_t n = took.size();
  if (n == 0) return {};
  return {took.front(), n % 2 == 1 ? took[n / 2] : (took[n / 2 - 1] + took[n / 2]) / 2};
}

// A shell command for a peer; a status of 1 (grep found nothing) is not a failure.
inline bool Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

}  // namespace bench
