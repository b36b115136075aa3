/*
 * Sends export bytes to the standard output or a replacement file, as Open decided, and lets
 * Finish commit the file only if no Write failed.
 */
#include "driver/output_file.h"

#include <cerrno>

#include "records/bytes.h"

namespace driver {

std::optional<Output> Output::Open(const std::string& path) {
  Output out;
  if (path.empty()) {
    out.name_ = "the standard output";
    return out;
  }
  out.name_ = path;
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends in a slash names no file; errno is set here because no system call has
  // failed.
  if (base.empty()) {
    errno = EISDIR;
    return std::nullopt;
  }
  auto file =
      records::FileReplacement::Start(path, records::ScratchNameBeside(path, base + ".NEW"));
  if (!file) return std::nullopt;
  out.file_.emplace(std::move(*file));
  return out;
}

bool Output::Write(std::string_view bytes) {
  if (failed_) return false;
  if (file_) {
    failed_ = !file_->Append(
        records::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  } else {
    failed_ = std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size();
  }
  return !failed_;
}

bool Output::Finish() {
  if (file_) return !failed_ && file_->Commit();
  // Flushing comes first, since buffered bytes may fail only now.
  return std::fflush(stdout) == 0 && !failed_ && !std::ferror(stdout);
}

}  // namespace driver
