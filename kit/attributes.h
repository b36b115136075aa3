// The colour attributes the screens use, named by what they are for. Each is a PC attribute
// byte (bits 0-3 foreground, 4-6 background, 7 blink) for a colour display; on a monochrome one
// WriteAt and PaintBar map them (screen.h), so the screens never choose between the two.
#pragma once

#include <cstdint>

namespace kit::attr {

// White on blue: the frame, normal text, and the prompt line of the menus.
constexpr uint8_t kText = 0x1F;
// Black on light grey: the highlighted bar (the "red bar" of the prompts).
constexpr uint8_t kBar = 0x70;
// White on red: the prompt line of the designers' lists, panels and questions.
constexpr uint8_t kPrompt = 0x4F;
// Yellow on blue: the boxes of the menus, the name of the definition in the panel, and a
// definition's own data file among the others.
constexpr uint8_t kHighlight = 0x1E;
// The three label colours on blue, in the order the designers' column headings use them: light
// cyan (also box titles, headings and the row being worked on), light red, light magenta (also
// title boxes and notices).
constexpr uint8_t kLabel1 = 0x1B;
constexpr uint8_t kLabel2 = 0x1C;
constexpr uint8_t kLabel3 = 0x1D;
// White on green: the text of a help page.
constexpr uint8_t kHelp = 0x2F;

}  // namespace kit::attr
