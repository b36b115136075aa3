// The reader at the other end of a FIFO (mkfifo): it is there before the writer opens the FIFO,
// as a printer waiting for its jobs, and takes everything until the writer closes it.
#pragma once

#include <string>
#include <thread>

namespace testsupport {

class FifoReader {
 public:
  // Makes the FIFO and starts reading it.
  explicit FifoReader(const std::string& name);
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader();

  // Everything the writers sent, once the last one has closed the FIFO (or at once, when none
  // opened it).
  std::string Finish();

 private:
  std::string name_;
  int fd_ = -1;
  std::string bytes_;
  std::thread thread_;
};

}  // namespace testsupport
