/*
 * Makes marker files by opening and closing them without writing a byte, and removes the chain
 * table's markers by name.
 */
#include "menu/markers.h"

#include <fcntl.h>
#include <unistd.h>

#include "kit/chain.h"

namespace menu {

bool CreateMarker(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A failed close counts as a failed creation.
  return ::close(fd) == 0;
}

void DeleteTaskMarkers() {
  for (const kit::ChainTask& task : kit::kChainTasks) ::unlink(task.marker);
}

std::string MarkerUnwritableMessage(const std::string& name) {
  return "MARKER " + name + " CANNOT BE CREATED  ";
}

}  // namespace menu
