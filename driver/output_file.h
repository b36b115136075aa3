// Where an export goes: the standard output, or a file that gets its new contents whole or not
// at all (written beside it as NAME.NEW, flushed and renamed over it once complete).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_file.h"

namespace driver {

class Output {
 public:
  // "" is the standard output. Nothing (errno set) when the file cannot be started.
  static std::optional<Output> Open(const std::string& path);

  bool Write(std::string_view bytes);
  // Everything written reaches its place; false when any of it could not.
  bool Finish();

  const std::string& Name() const { return name_; }

 private:
  Output() = default;
  std::string name_;
  std::optional<records::FileReplacement> file_;
  bool failed_ = false;
};

}  // namespace driver
