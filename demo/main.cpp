// lorven-demo DIRECTORY: makes the demo application in a new (or empty) directory. It is made
// beside it under another name and put in its place whole, so a directory never holds half an
// application; a directory that holds anything is never touched.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo/demo_application.h"
#include "kit/chain.h"
#include "kit/clock.h"
#include "records/file_io.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: lorven-demo DIRECTORY\n"
                 "  makes the demo application of Lorven in DIRECTORY, which must be new "
                 "or empty\n");
    return kit::kStatusUsage;
  }
  std::error_code ec;
  // Through a symbolic link to the directory it names.
  const fs::path target = fs::weakly_canonical(fs::absolute(argv[1], ec), ec);
  if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
    std::fprintf(stderr, "lorven-demo: %s is not an empty directory; it is left as it is.\n",
                 target.c_str());
    return kit::kStatusFailed;
  }
  fs::path scratch = target;
  scratch += ".making";
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  if (ec || chdir(scratch.c_str()) != 0) {
    std::fprintf(stderr, "lorven-demo: %s cannot be made: %s\n", scratch.c_str(),
                 (ec ? ec.message() : std::string(std::strerror(errno))).c_str());
    return kit::kStatusFailed;
  }
  const kit::ClockReading now = kit::ReadClock();
  if (auto message = demo::WriteDemoApplication({now.year, now.month, now.day})) {
    std::fprintf(stderr, "lorven-demo: %s in %s\n", message->c_str(), scratch.c_str());
    fs::remove_all(scratch, ec);
    return kit::kStatusFailed;
  }
  // A rename puts a directory in the place of a missing or an empty one in one step.
  if (records::CurrentFileIo().Rename(scratch, target) != 0) {
    std::fprintf(stderr, "lorven-demo: %s cannot be put in place: %s\n", target.c_str(),
                 std::strerror(errno));
    fs::remove_all(scratch, ec);
    return kit::kStatusFailed;
  }
  return kit::kStatusDone;
}
