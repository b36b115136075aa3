// A file of the fuzz input's bytes, for the readers that take a file by its name: one scratch
// file per process, in the temporary directory, written anew for every input and removed at
// the end.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"

inline const std::string& InputFile(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorven-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0);
    close(fd);
    static const std::string made = pattern;
    std::atexit([] { unlink(made.c_str()); });
    return pattern;
  }();
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  close(fd);
  return path;
}
