// LVRUN is not built yet; the driver takes its ending back to the main menu.
#include <cstdio>

int main() {
  std::fprintf(stderr, "LVRUN is not built yet.\n");
  return 1;
}
