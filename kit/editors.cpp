// The three field editors. Each one edits cells of the screen in place: it starts from what the
// caller wrote there, shows a blinking cursor cell (a light shade on a blank) while it waits for
// a key, and leaves the field in the attribute it found in the field's first cell.

#include "kit/editors.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/dates.h"
#include "kit/fixed_point.h"
#include "kit/keyboard.h"
#include "kit/screen.h"
#include "records/text.h"

namespace kit {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kShade = box::kLightShade;

// The cells of a field, addressed by their offset from the first one, so that a field that
// passes column 79 goes on at the next row as WriteAt writes it. A field is cut at the last
// cell of the screen.
class Field {
 public:
  Field(int row, int col, int width) {
    if (row < 0 || row >= kRows || col < 0 || col >= kColumns || width <= 0) return;
    base_ = row * kColumns + col;
    width_ = width;
    if (base_ + width_ > kRows * kColumns) width_ = kRows * kColumns - base_;
  }

  int width() const { return width_; }
  bool empty() const { return width_ == 0; }
  Cell& at(int i) { return Screen()[base_ + i]; }

  void Fill(uint8_t ch) {
    for (int i = 0; i < width_; ++i) at(i).ch = ch;
  }
  void Paint(uint8_t attr) {
    for (int i = 0; i < width_; ++i) at(i).attr = attr;
  }
  std::string Text() {
    std::string text;
    for (int i = 0; i < width_; ++i) text.push_back(static_cast<char>(at(i).ch));
    return text;
  }

 private:
  int base_ = 0;
  int width_ = 0;
};

// The blinking cursor cell. A blank under it shows as a light shade, which goes back to a blank
// as soon as the key has been read.
class Cursor {
 public:
  Cursor(uint8_t fieldAttr, uint8_t cursorAttr) : fieldAttr_(fieldAttr), cursorAttr_(cursorAttr) {}

  void Show(Cell& cell) {
    cell_ = &cell;
    cell.attr = cursorAttr_;
    shaded_ = cell.ch == kBlank;
    if (shaded_) cell.ch = kShade;
  }
  void Remove() {
    if (cell_ == nullptr) return;
    cell_->attr = fieldAttr_;
    if (shaded_) cell_->ch = kBlank;
    cell_ = nullptr;
    shaded_ = false;
  }

 private:
  uint8_t fieldAttr_;
  uint8_t cursorAttr_;
  Cell* cell_ = nullptr;
  bool shaded_ = false;
};

// Cursor attributes: black on white for an ordinary field, white on blue for a highlighted one,
// both blinking; a monochrome display has its own pair.
uint8_t CursorAttribute(bool ordinary) {
  if (IsMonochrome()) return ordinary ? attr::mono::kCursor : attr::mono::kCursorHighlighted;
  return ordinary ? attr::kCursor : attr::kCursorHighlighted;
}

// Text fields count as ordinary only in the normal text attribute.
uint8_t TextCursorAttribute(uint8_t fieldAttr) {
  return CursorAttribute(fieldAttr == (IsMonochrome() ? attr::mono::kUnderline : attr::kText));
}

// Number and dashed fields count as ordinary unless they stand in a highlighted bar.
uint8_t BarCursorAttribute(uint8_t fieldAttr) {
  return CursorAttribute(fieldAttr != (IsMonochrome() ? attr::mono::kBar : attr::kBar));
}

// The keys that leave any editor: F2 to F10, Home, Up, PgUp, End, Down, PgDn.
bool IsLeavingKey(uint8_t scan) {
  return (scan >= kF2 && scan <= kPgUp) || (scan >= kEnd && scan <= kPgDn);
}

// Left and Right move the cursor along the field; from its first or last cell they leave it,
// which ends the edit. True when the edit ends.
bool LeavesField(uint8_t scan, int& cursor, int last) {
  if (scan == kLeft) {
    if (cursor == 0) return true;
    --cursor;
  } else if (scan == kRight) {
    if (cursor == last) return true;
    ++cursor;
  }
  return false;
}

// Reads an integer with leading and trailing blanks (and, when allowed, a sign before the
// digits); nothing when the text is empty, has a blank between digits or any other character,
// or does not fit 64 bits.
std::optional<int64_t> ReadInteger(const std::string& text, bool signAllowed) {
  std::string_view digits = records::TrimBlanks(text);
  bool negative = false;
  if (signAllowed && !digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char ch : digits) {
    if (!records::IsDigit(ch)) return std::nullopt;
    if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return negative ? -value : value;
}

// Scales value by 10^shift (shift may be negative: the extra decimals are dropped); nothing
// when the result does not fit 32 bits.
std::optional<int32_t> ScaleTo32(int64_t value, int shift) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  if (shift > 0 && value != 0) {
    // Anything beyond 32 bits before scaling, or scaled by more than 10^9, cannot come back.
    if (value > kMax || value < kMin || shift > 9) return std::nullopt;
    value *= ScaleFactor(shift);
  } else if (shift < 0) {
    value = -shift > 18 ? 0 : value / ScaleFactor(-shift);
  }
  if (value > kMax || value < kMin) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The value a number field shows, scaled by 10^decimals. A field that is not a number (empty,
// a blank between digits, a second point, any other character) or whose value does not fit
// 32 bits gives 0.
int32_t ReadNumberField(const std::string& cells, int decimals) {
  std::string digits;
  int points = 0;
  int typedDecimals = 0;
  for (char ch : cells) {
    if (ch == '.') {
      ++points;
      continue;
    }
    digits.push_back(ch);
    if (points > 0 && ch != ' ') ++typedDecimals;
  }
  if (points > 1) return 0;
  // A sign is read so that a negative value shown in the field survives an ENTER.
  std::optional<int64_t> value = ReadInteger(digits, true);
  if (!value) return 0;
  return ScaleTo32(*value, decimals - typedDecimals).value_or(0);
}

// True when a digit typed into cell `at` would give the number more integer digits (the cells
// before the point, or all of them without one) than `digits`. A digit typed over another one
// never adds one.
bool TooManyIntegerDigits(Field& field, int at, int digits) {
  int before = 0;
  int point = field.width();
  for (int i = 0; i < field.width(); ++i) {
    if (field.at(i).ch == '.') {
      point = i;
      break;
    }
    if (field.at(i).ch != kBlank) ++before;
  }
  if (at >= point) return false;  // a decimal
  return field.at(at).ch == kBlank && before + 1 > digits;
}

}  // namespace

TextEdit EditText(int width, int row, int col) {
  ResetMarquee();
  Field field(row, col, width);
  if (field.empty()) {
    // Nothing on the screen to edit: the edit counts as abandoned.
    return {"", KeyEvent::Char(kEscape)};
  }
  const int last = field.width() - 1;
  bool insert = false;
  int cursor = 0;

  const uint8_t fieldAttr = field.at(0).attr;
  Cursor shown(fieldAttr, TextCursorAttribute(fieldAttr));
  field.Paint(fieldAttr);

  static const std::string kPrompt =
      "Enter any name.  F1 - clear writing area.   [ENTER] - finish. [ESC]ape - quit";

  KeyEvent ending;
  for (;;) {
    shown.Show(field.at(cursor));
    const KeyEvent key = GetKey(attr::kText, 78, kPrompt);
    shown.Remove();

    if (key.extended) {
      if (key.code == kF1) {
        field.Fill(kBlank);
        cursor = 0;
      } else if (IsLeavingKey(key.code)) {
        ending = key;
        break;
      } else if (key.code == kIns) {
        insert = !insert;
      } else if (key.code == kDel) {
        for (int i = cursor; i < last; ++i) field.at(i).ch = field.at(i + 1).ch;
        field.at(last).ch = kBlank;
      } else if (LeavesField(key.code, cursor, last)) {
        ending = key;
        break;
      }
      continue;
    }

    if (key.code == kBackspace) {
      field.at(cursor).ch = kBlank;
      cursor = cursor == 0 ? last : cursor - 1;
    } else if (key.IsEscape() || key.IsEnter()) {
      ending = key;
      break;
    } else if (!insert) {
      field.at(cursor).ch = key.code;
      if (cursor == last) {
        // A full field ends as if Right had been pressed on its last cell.
        ending = KeyEvent::Scan(kRight);
        break;
      }
      ++cursor;
    } else if (cursor == last || field.at(last).ch != kBlank) {
      // No room to push the text aside: the character is dropped.
      insert = false;
    } else {
      for (int i = last; i > cursor; --i) field.at(i).ch = field.at(i - 1).ch;
      // The cursor was left of the last cell, so it is still inside the field.
      field.at(cursor).ch = key.code;
      ++cursor;
    }
  }

  field.Paint(fieldAttr);
  return {field.Text(), ending};
}

NumberEdit EditNumber(int digits, int decimals, int row, int col) {
  ResetMarquee();
  if (digits < 0) digits = 0;
  if (decimals < 0) decimals = 0;

  std::string prompt = "Enter ";
  prompt += decimals == 0 ? "integer number : " : "real number : ";
  prompt += std::string(digits, 'X');
  if (decimals > 0) prompt += "." + std::string(decimals, 'X');
  prompt += " ,[ENTER] - finish, [ESC]ape - quit";
  const int promptLen = static_cast<int>(prompt.size());

  const int width = decimals > 0 ? digits + decimals + 1 : digits;
  Field field(row, col, width);
  if (field.empty()) return {0, KeyEvent::Char(kEscape)};
  const int last = field.width() - 1;

  const uint8_t fieldAttr = field.at(0).attr;
  Cursor shown(fieldAttr, BarCursorAttribute(fieldAttr));
  field.Paint(fieldAttr);

  int firstFilled = 0;
  while (firstFilled < last && field.at(firstFilled).ch == kBlank) ++firstFilled;
  if (field.at(firstFilled).ch == kBlank) firstFilled = 0;

  // Fresh: nothing typed yet, so the first digit typed left of a right-aligned value
  // replaces that value instead of mixing with it.
  bool fresh = true;
  bool pointSeen = false;
  int decimalsTyped = 0;
  int cursor = 0;

  KeyEvent ending;
  for (;;) {
    shown.Show(field.at(cursor));
    const KeyEvent key = GetKey(attr::kText, promptLen, prompt);
    shown.Remove();

    if (key.extended) {
      if (key.code == kF1) {
        field.Fill(kBlank);
        cursor = 0;
        fresh = false;
        // The cleared field holds no point and no decimals any more.
        pointSeen = false;
        decimalsTyped = 0;
      } else if (IsLeavingKey(key.code) || LeavesField(key.code, cursor, last)) {
        ending = key;
        break;
      }
      continue;
    }

    if (key.code == kBackspace) {
      cursor = cursor == 0 ? last : cursor - 1;
      continue;
    }
    if (key.IsEscape() || key.IsEnter()) {
      ending = key;
      break;
    }
    const bool point = key.code == '.';
    if (!records::IsDigit(static_cast<char>(key.code)) && !(point && decimals > 0 && !pointSeen)) {
      Beep();
      continue;
    }

    const bool clear = fresh && firstFilled > cursor;
    if (!point && (clear ? digits < 1 : TooManyIntegerDigits(field, cursor, digits))) {
      // The number has all the integer digits it may have: only the point or a decimal fits.
      Beep();
      continue;
    }
    if (clear) field.Fill(kBlank);
    fresh = false;
    field.at(cursor).ch = key.code;
    ++cursor;
    const bool decimalDigit = !point && pointSeen;
    if (point) pointSeen = true;
    if (decimalDigit) ++decimalsTyped;
    if (cursor > last || (decimalDigit && decimalsTyped >= decimals)) {
      // A full field ends with the last character typed, marked as a key without a character.
      ending = KeyEvent::Scan(key.code);
      break;
    }
  }

  field.Paint(fieldAttr);
  return {ReadNumberField(field.Text(), decimals), ending};
}

namespace {

// How a part of a date reads in the date test.
enum class PartKind { kNumber, kEmpty, kJunk };

struct DatePart {
  PartKind kind = PartKind::kEmpty;
  int value = 0;  // 0 for a blank part
};

DatePart ReadDatePart(const std::string& text) {
  if (records::IsBlank(text)) return {PartKind::kEmpty, 0};
  std::optional<int64_t> value = ReadInteger(text, false);
  if (!value) return {PartKind::kJunk, 0};
  return {PartKind::kNumber, static_cast<int>(*value)};
}

}  // namespace

DashedEdit EditDashed(int len, int dash1, int dash2, int row, int col) {
  ResetMarquee();

  auto repeatA = [](int n) { return std::string(n > 0 ? n : 0, 'A'); };
  const std::string prompt = "Enter \"" + repeatA(dash1 - 1) + "-" + repeatA(dash2 - dash1 - 1) +
                             "-" + repeatA(len - dash2) + "\". " +
                             "[ENTER] - finish, [ESC]ape - quit";
  const int promptLen = static_cast<int>(prompt.size());
  const int promptAttr = IsMonochrome() ? attr::mono::kUnderline : attr::kText;

  Field field(row, col, len);
  if (field.empty()) return {"", KeyEvent::Char(kEscape)};
  const int last = field.width() - 1;
  auto isDash = [&](int i) { return i == dash1 - 1 || i == dash2 - 1; };

  const uint8_t fieldAttr = field.at(0).attr;
  Cursor shown(fieldAttr, BarCursorAttribute(fieldAttr));
  auto prepare = [&] {
    field.Paint(fieldAttr);
    for (int i = 0; i <= last; ++i) {
      if (isDash(i)) field.at(i).ch = '-';
    }
  };
  prepare();
  int cursor = 0;

  // Moves the cursor one cell in a direction, over a dash; false when it leaves the field.
  auto step = [&](int direction) {
    int next = cursor + direction;
    while (next >= 0 && next <= last && isDash(next)) next += direction;
    if (next < 0 || next > last) return false;
    cursor = next;
    return true;
  };

  KeyEvent key;
  for (;;) {
    shown.Show(field.at(cursor));
    key = GetKey(promptAttr, promptLen, prompt);
    shown.Remove();

    bool ended = false;
    if (key.extended) {
      if (key.code == kF1) {
        field.Fill(kBlank);
        prepare();
        cursor = 0;
      } else if (IsLeavingKey(key.code)) {
        ended = true;
      } else if (key.code == kLeft) {
        ended = !step(-1);
      } else if (key.code == kRight) {
        ended = !step(1);
      }
    } else if (key.code == kBackspace) {
      field.at(cursor).ch = kBlank;
      // Backspace steps over a dash too, so that the next character cannot overwrite it.
      if (!step(-1)) {
        cursor = last;
        if (isDash(cursor)) step(-1);
      }
    } else if (key.IsEscape() || key.IsEnter()) {
      ended = true;
    } else {
      field.at(cursor).ch = key.code;
      ended = !step(1);
    }
    if (!ended) continue;

    if (len != 8 || field.width() != 8 || key.IsEscape()) break;

    // The date test. A blank month or day counts as 0 and gives today's date, as 00 does; a
    // part with anything else that is not a number, or a blank year, is refused like an
    // impossible month or day. A refused date goes back to editing on the part at fault.
    const std::string text = field.Text();
    const DatePart month = ReadDatePart(text.substr(0, 2));
    const DatePart day = ReadDatePart(text.substr(3, 2));
    const DatePart year = ReadDatePart(text.substr(6, 2));
    int faultAt = -1;
    bool today = false;
    if (month.kind == PartKind::kJunk) {
      faultAt = 0;
    } else if (month.value < 1) {
      today = true;
    } else if (month.value > 12) {
      faultAt = 0;
    } else if (day.kind == PartKind::kJunk) {
      faultAt = 3;
    } else if (day.value < 1) {
      today = true;
    } else if (year.kind != PartKind::kNumber) {
      faultAt = 6;
    } else if (day.value > MonthLength(month.value, year.value)) {
      faultAt = 3;
    }
    if (today) {
      const std::string date = CurrentDate();
      for (int i = 0; i < 8 && i < static_cast<int>(date.size()); ++i) {
        field.at(i).ch = static_cast<uint8_t>(date[i]);
      }
      break;
    }
    if (faultAt < 0) break;
    Beep();
    cursor = faultAt;
  }

  field.Paint(fieldAttr);
  return {field.Text(), key};
}

}  // namespace kit
