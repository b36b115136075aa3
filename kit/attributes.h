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
// Blinking yellow on red: the questions that call for care (deleting a record, setting the
// forms of a report).
constexpr uint8_t kAlarm = 0xCE;
// White on green: the text of a help page.
constexpr uint8_t kHelp = 0x2F;
// Light grey on black: the console's own, in every cell before the frame is painted, and the
// program listing shown on the screen.
constexpr uint8_t kConsole = 0x07;

// The kit's own colours.
// The ring of the opening animation: blue on red, or light green on red over a screen that is
// itself blue on red.
constexpr uint8_t kRing = 0x41;
constexpr uint8_t kRingOnRing = 0x4A;
// The editors' cursor, blinking: black on white in an ordinary field, white on blue in a
// highlighted one.
constexpr uint8_t kCursor = 0xF0;
constexpr uint8_t kCursorHighlighted = 0x9F;
// A lit Shift or lock label of the status line: white on magenta. Unlit, a label takes its
// background as its foreground too, and on black it is dark blue.
constexpr uint8_t kLabelLit = 0x5F;
constexpr uint8_t kLabelUnlitOnBlack = 0x01;

// What a monochrome display shows in their place.
namespace mono {
// What every attribute but the bar becomes (MapAttribute, screen.h), the frame's included.
constexpr uint8_t kText = 0x07;
// The highlighted bar (70h).
constexpr uint8_t kBar = 0x10;
// Underlined: the dashed editor's prompt line, and the text editor's ordinary field.
constexpr uint8_t kUnderline = 0x01;
// The editors' cursor, as on colour.
constexpr uint8_t kCursor = 0x90;
constexpr uint8_t kCursorHighlighted = 0x89;
// A lit Shift or lock label: reversed.
constexpr uint8_t kLabelLit = 0x70;
}  // namespace mono

}  // namespace kit::attr
