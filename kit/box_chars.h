// The code page 437 characters the screens draw their lines, boxes and bars with, by name.
#pragma once

#include <cstdint>

namespace kit::box {

// Single lines: a line across and down, the corners, the tees where a line meets another (named
// by where the branch points) and the cross.
constexpr uint8_t kAcross = 0xC4;
constexpr uint8_t kDown = 0xB3;
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kTeeRight = 0xC3;
constexpr uint8_t kTeeLeft = 0xB4;
constexpr uint8_t kTeeDown = 0xC2;
constexpr uint8_t kTeeUp = 0xC1;
constexpr uint8_t kCross = 0xC5;

// Double lines, as the frame's.
constexpr uint8_t kDoubleAcross = 0xCD;
constexpr uint8_t kDoubleDown = 0xBA;
constexpr uint8_t kDoubleTopLeft = 0xC9;
constexpr uint8_t kDoubleTopRight = 0xBB;
constexpr uint8_t kDoubleBottomLeft = 0xC8;
constexpr uint8_t kDoubleBottomRight = 0xBC;

// Where a single line across meets a double line down (the frame's sides): its branch to the
// right, from the left side, and to the left, from the right side.
constexpr uint8_t kDoubleTeeRight = 0xC7;
constexpr uint8_t kDoubleTeeLeft = 0xB6;

// Shade and blocks: the editors' empty position, and the bars of a chart.
constexpr uint8_t kLightShade = 0xB0;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kUpperHalfBlock = 0xDF;

// The arrow heads at the ends of a chart's axes.
constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kArrowRight = 0x10;

}  // namespace kit::box
