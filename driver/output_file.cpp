#include "driver/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "records/bytes.h"
#include "records/file_io.h"
#include "records/scratch_files.h"

namespace driver {
namespace {

// What is gathered before a write straight into a device, a FIFO or a socket.
constexpr size_t kStraightBuffer = 1 << 16;

// As many links as the system itself follows in one name.
constexpr int kMostLinks = 40;

std::string RealPath(const std::string& name) {
  char* real = realpath(name.c_str(), nullptr);
  if (!real) return "";
  std::string path = real;
  std::free(real);
  return path;
}

// The descriptor of this process that a name stands for, through the links that lead to it:
// /dev/stdout, /dev/fd/N, /proc/self/fd/N. -1 when it names none. Such a name is the descriptor
// itself, whatever lies behind it (a pipe, a socket, a terminal, a file opened to append to).
int DescriptorNamed(const std::string& path) {
  const std::string own = RealPath("/proc/self/fd");
  if (own.empty()) return -1;
  std::string at = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    const std::string base = at.substr(at.rfind('/') + 1);
    if (!base.empty() && base.size() < 10 &&
        base.find_first_not_of("0123456789") == std::string::npos &&
        RealPath(records::DirectoryOf(at)) == own) {
      return std::atoi(base.c_str());
    }
    std::optional<std::string> next = records::LinkTarget(at);
    if (!next) return -1;
    at = std::move(*next);
  }
  return -1;
}

// A stream to the Unix socket bound to that name; -1 (errno set) when none takes it.
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<Output> Output::Open(const std::string& path) {
  Output out;
  if (path.empty()) {
    out.name_ = "the standard output";
    return out;
  }
  out.name_ = path;
  if (const int own = DescriptorNamed(path); own >= 0) {
    // Only a descriptor the process was started with: those it opens itself (the data file, the
    // lock) are closed on exec, and are no output.
    const int flags = fcntl(own, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC) != 0) {
      errno = EBADF;
      return std::nullopt;
    }
    out.fd_ = fcntl(own, F_DUPFD_CLOEXEC, 3);
    if (out.fd_ < 0) return std::nullopt;
    return out;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return std::nullopt;
    }
    // No rename may take the place of a device, a FIFO or a socket: they are written straight.
    out.fd_ = S_ISSOCK(st.st_mode)
                  ? ConnectTo(path)
                  : records::CurrentFileIo().Open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (out.fd_ < 0) return std::nullopt;
    out.flushAtEnd_ = S_ISBLK(st.st_mode);
    return out;
  }
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) {
    errno = EISDIR;
    return std::nullopt;
  }
  auto file = records::FileReplacement::Start(
      path, records::ScratchNameBeside(path, base + std::string(records::kScratchSuffix)));
  if (!file) return std::nullopt;
  out.file_.emplace(std::move(*file));
  return out;
}

Output::Output(Output&& other) noexcept
    : name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      flushAtEnd_(other.flushAtEnd_),
      buffer_(std::move(other.buffer_)),
      failed_(other.failed_) {
  other.file_.reset();
}

Output::~Output() {
  if (fd_ >= 0) records::CurrentFileIo().Close(fd_);
}

bool Output::Drain() {
  if (!failed_ && !buffer_.empty()) {
    failed_ = !records::AppendFully(fd_, reinterpret_cast<const uint8_t*>(buffer_.data()),
                                    buffer_.size());
  }
  buffer_.clear();
  return !failed_;
}

bool Output::Write(std::string_view bytes) {
  if (failed_) return false;
  if (file_) {
    failed_ = !file_->Append(
        records::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  } else if (fd_ >= 0) {
    buffer_.append(bytes);
    if (buffer_.size() >= kStraightBuffer) Drain();
  } else {
    failed_ = std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size();
  }
  return !failed_;
}

bool Output::Finish() {
  if (file_) return !failed_ && file_->Commit();
  if (fd_ >= 0) {
    records::FileIo& io = records::CurrentFileIo();
    bool ok = Drain();
    // A pipe, a terminal or a socket holds nothing to flush.
    if (ok && flushAtEnd_) ok = io.SyncData(fd_) == 0;
    if (io.Close(std::exchange(fd_, -1)) != 0) ok = false;
    return ok;
  }
  return std::fflush(stdout) == 0 && !failed_ && !std::ferror(stdout);
}

}  // namespace driver
