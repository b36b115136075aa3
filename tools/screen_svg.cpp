// screen_svg DUMPS DIRECTORY
// Writes an SVG image of each screen that a key script named (<Dump:label>) in the dump file
// DUMPS (LORVEN_DUMP of the scripted back end; - for the standard input) into DIRECTORY, as
// LABEL.svg. For example:
//
//   printf 'x<Dump:main-menu><Esc>' | LORVEN_BACKEND=script LORVEN_DUMP=screens.txt lorven
//   screen_svg screens.txt .        # main-menu.svg
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/screen_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: screen_svg DUMPS DIRECTORY\n"
                 "  writes DIRECTORY/LABEL.svg for each screen the key script named with "
                 "<Dump:LABEL>\n"
                 "  (LABEL of lower-case letters, digits and dashes); DUMPS - is the standard "
                 "input\n");
    return 2;
  }
  const std::string from = argv[1], to = argv[2];
  std::string text;
  if (from == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "screen_svg: cannot read %s\n", from.c_str());
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const screenimage::Dumps dumps = screenimage::ReadDumps(text);
  if (!dumps.error.empty()) {
    std::fprintf(stderr, "screen_svg: %s: %s\n", from.c_str(), dumps.error.c_str());
    return 1;
  }
  const screenimage::Images images = screenimage::ImagesOf(dumps.screens);
  if (!images.error.empty()) {
    std::fprintf(stderr, "screen_svg: %s: %s\n", from.c_str(), images.error.c_str());
    return 1;
  }
  for (const auto& [name, svg] : images.files) {
    const std::string path = to + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    out.close();
    if (!out) {
      std::fprintf(stderr, "screen_svg: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
