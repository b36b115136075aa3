#include "menu/markers.h"

#include "kit/chain.h"
#include "records/file_io.h"

namespace menu {

bool CreateMarker(const std::string& name) {
  return records::MakeEmptyFile(kit::MarkerPath(name), 0644);
}

void DeleteTaskMarkers() {
  for (const kit::ChainTask& task : kit::kChainTasks)
    records::RemoveFile(kit::MarkerPath(task.marker));
}

std::string MarkerUnwritableMessage(const std::string& name) {
  return "MARKER " + name + " CANNOT BE CREATED  ";
}

}  // namespace menu
