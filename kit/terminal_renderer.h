// Turns the 80 x 25 cells into the bytes that show them on a terminal, sending only what
// changed since the last frame. It remembers what the terminal shows (the cells, the attributes
// last sent, the cursor position) and moves the cursor the cheapest way.
//
// The bytes are plain ECMA-48: CUP and the relative cursor moves, SGR, EL and ED, and the DEC
// cursor visibility; every terminal in use understands them. Characters go out as UTF-8 through
// the code page 437 table, so no byte of a cell can act as a control. The screen sits at the top
// left of a larger terminal; the rest of it is erased on a full frame. A terminal of 24 rows
// shows rows 0 to 23: the status line, whose labels only the Linux console can light, is left
// out. The whole terminal is
// never cleared, so one program's screen follows the last one's without a flash of the shell.
#pragma once

#include <string>

#include "kit/screen.h"

namespace kit {

struct TerminalLook {
  // Size of the terminal, at least 24 x 80 when frames are rendered: on 24 rows the status
  // line (row 24) is left out.
  int rows = kRows;
  int columns = kColumns;
  bool monochrome = false;
  bool sixteenColours = true;  // bright foregrounds as their own colours, else as bold
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalLook look = {});

  // The bytes that bring the terminal from the last frame to these cells; every cell on the
  // first frame and after Invalidate.
  std::string Render(const ScreenBuffer& cells);

  // The terminal no longer shows what was sent (resized, written over, given to the shell):
  // the next frame is sent whole.
  void Invalidate();
  void Resize(int rows, int columns);

  // The bytes that hand the terminal back: cursor at (row, col), attributes reset, cursor shown.
  std::string Leave(int row, int col);

  const TerminalLook& look() const { return look_; }

  // How an attribute looks on the terminal (SGR state); public for the back end's messages.
  struct Style {
    int foreground = -1;  // SGR colour code (30-37, 90-97), -1 the terminal's own
    int background = -1;  // 40-47, -1 the terminal's own
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Style&) const = default;
  };
  Style StyleOf(uint8_t attr) const;
  // The character shown for a cell (a blank for an invisible monochrome attribute).
  char32_t GlyphOf(const Cell& cell) const;

 private:
  void MoveTo(std::string& out, int row, int col, const ScreenBuffer& cells);
  void ApplyStyle(std::string& out, const Style& style);
  void EraseOutside(std::string& out);

  TerminalLook look_;
  ScreenBuffer shown_{};
  bool valid_ = false;  // shown_ is what the terminal shows
  Style style_;
  bool styleKnown_ = false;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool cursorKnown_ = false;
};

}  // namespace kit
