// The standard framed screen that every program shows.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Paints the frame with its opening animation, the title centred on row 0 and today's date on
// row 22, blanks rows 23 and 24, and sets every attribute of the screen to attr (07h on a
// monochrome display).
void FrameScreen(const std::string& title, uint8_t attr);

}  // namespace kit
