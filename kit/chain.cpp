#include "kit/chain.h"

#include <cstdlib>

namespace kit {

std::string MarkerPath(std::string_view marker) {
  const char* place = std::getenv(kMarkersVariable);
  if (!place || !*place) return std::string(marker);
  return std::string(place) + "/" + std::string(marker);
}

}  // namespace kit
