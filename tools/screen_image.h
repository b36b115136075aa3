// Pictures of the screen as a user sees it, made from the scripted back end's screen dumps
// (kit/scripted_backend.h gives their format): an SVG image of the 80 x 25 cells, each cell its
// character on its background in the sixteen colours of the PC.
//
// - Colours: the low nibble of the attribute is the foreground, bits 4 to 6 the background. Bit 7
//   (blink) is left out, as the terminal shows a blinking cell while its text is lit: the
//   background stays dark.
// - Each cell stands at its own place on a fixed grid (kCellWidth x kCellHeight pixels), so
//   columns line up whatever the font. Text is drawn in a monospace font, each character centred
//   in its cell; a character whose colour is its background's (the unlit labels of the status
//   line) is not drawn, as it is not seen.
// - The lines and corners of code page 437 (single and double) are drawn as lines from the
//   middle of the cell to its edges, so that they join across cells as on the PC's screen; the
//   blocks and shades of the charts and the editors' cursor are drawn as rectangles.
// - The image holds only whole numbers and is written in one order: the same screen gives the
//   same bytes, so that images can be compared.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit/screen.h"

namespace screenimage {

// The size of a cell in the image, in pixels.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

// A screen as the dump holds it: the cells as the kit held them, code page 437 and attributes.
struct Screen {
  std::string program;
  std::string label;
  kit::ScreenBuffer cells;
};

struct Dumps {
  std::vector<Screen> screens;
  std::string error;  // what is wrong with the first line that does not fit, with its number
};

// The screens of a dump file, in order.
Dumps ReadDumps(const std::string& text);

// The image of a screen.
std::string Svg(const Screen& screen);

// A dump the key script named (<Dump:label>) whose label can name an image file: lower-case
// letters, digits and dashes. The programs' own dumps ("end", "script ended") and an unnamed
// <Dump> ("mark") are not images.
bool IsImageLabel(const std::string& label);

struct Images {
  std::vector<std::pair<std::string, std::string>> files;  // label + ".svg", image; dump order
  std::string error;                                       // a label that names two dumps
};

// The images of the named dumps.
Images ImagesOf(const std::vector<Screen>& screens);

}  // namespace screenimage
