// LVDEF is being built.
#include <cstdio>
int main() { std::fprintf(stderr, "LVDEF is not built yet.\n"); return 1; }
