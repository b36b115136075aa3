#include "menu/markers.h"

#include <fcntl.h>
#include <unistd.h>

namespace menu {

bool CreateMarker(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

void DeleteTaskMarkers() {
  for (const char* name : {"DP", "DD", "DG", "DR", "DS", "DW"}) ::unlink(name);
}

}  // namespace menu
