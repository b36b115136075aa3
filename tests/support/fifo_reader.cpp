#include "tests/support/fifo_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

FifoReader::FifoReader(const std::string& name) : name_(name) {
  // Opened without waiting, so that a writer finds a reader at once.
  if (::mkfifo(name.c_str(), 0600) == 0) fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd_ < 0) return;
  thread_ = std::thread([this] {
    // Until a writer has opened the FIFO a read finds no writer and ends: wait for its first
    // bytes, or for its close.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, -1) <= 0) return;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
      bytes_.append(buf, static_cast<size_t>(n));
    }
  });
}

FifoReader::~FifoReader() { Finish(); }

std::string FifoReader::Finish() {
  if (thread_.joinable()) {
    // A writer that comes and goes ends the wait of a reader that no writer has opened yet; one
    // that has been there already ended it.
    const int fd = ::open(name_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    thread_.join();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return bytes_;
}

}  // namespace testsupport
