// The standard framed screen that every program shows.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Paints the frame with its opening animation, the title centred on its top row and today's
// date on its bottom row, blanks the prompt and status lines (screen.h), and sets every attribute
// of the screen to attr (07h on a monochrome display).
void FrameScreen(const std::string& title, uint8_t attr);

}  // namespace kit
