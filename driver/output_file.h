// Where an export goes. A regular file, a name not taken yet, or a symbolic link to either gets
// its new contents whole or not at all: written beside it as NAME.NEW, flushed and renamed over it
// once complete (through a link, over the file it leads to; the link stays). Anything else is
// written straight, and stays what it was: the standard output, a device, a FIFO, a Unix socket
// (a named one is connected to), and a descriptor of the process named as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N (bash's >(...)), whatever lies behind it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_file.h"

namespace driver {

class Output {
 public:
  // "" is the standard output. Nothing (errno set) when the file cannot be started: it may not be
  // written, or it is a directory.
  static std::optional<Output> Open(const std::string& path);

  Output(Output&& other) noexcept;
  Output& operator=(Output&&) = delete;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output();

  bool Write(std::string_view bytes);
  // Everything written reaches its place; false when any of it could not.
  bool Finish();

  const std::string& Name() const { return name_; }

  // The replacement of a file, for a writer that writes its scratch file by itself (SQLite);
  // nothing when the output is written straight.
  records::FileReplacement* Replacement() { return file_ ? &*file_ : nullptr; }

 private:
  Output() = default;
  bool Drain();

  std::string name_;
  std::optional<records::FileReplacement> file_;
  int fd_ = -1;              // written straight; -1 for a replacement or the standard output
  bool flushAtEnd_ = false;  // a block device: what it is given is meant to stay on it
  std::string buffer_;       // for fd_
  bool failed_ = false;
};

}  // namespace driver
