#include "kit/editors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/dates.h"
#include "kit/keyboard.h"
#include "kit/screen.h"
#include "tests/support/memory_backend.h"

namespace {

constexpr int kRow = 5;
constexpr int kCol = 10;

// Writes a field's current value into its cells, as callers do before an edit.
void PutField(const std::string& text, uint8_t attr) {
  // Only as many cells as the text has are written, so the text must be as long as the field for
  // the edit to start from known contents.
  for (size_t i = 0; i < text.size(); ++i) {
    kit::CellAt(kRow, kCol + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]), attr};
  }
}

// Checks that the field is left in its attribute with no cursor shade anywhere.
void ExpectCursorGone(int width, uint8_t attr) {
  for (int i = 0; i < width; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(kit::CellAt(kRow, kCol + i).attr, attr);
    // 0xB0 is the shade character that marks the cursor on a blank cell.
    EXPECT_NE(kit::CellAt(kRow, kCol + i).ch, 0xB0);
  }
}

// A fresh kit that looks at the first field cell and the prompt line each time a key is taken.
class EditorKit : public testsupport::KitFixture {
 public:
  // The hook runs while the editor is waiting for a key, the only time the cursor is drawn; after
  // the edit the cells are back to normal. It captures this, so the object must stay where it was
  // built.
  EditorKit() {
    keys().beforeEachKey = [this] {
      seen.push_back(kit::CellAt(kRow, kCol));
      promptAttr = kit::CellAt(23, 0).attr;
    };
  }
  // Entry i is the first field cell as it stood just before key i was taken.
  std::vector<kit::Cell> seen;
  // Overwritten at each key, so it ends up holding the attribute seen before the last one.
  uint8_t promptAttr = 0;
};

struct TextCase {
  const char* name;
  const char* before;  // five cells
  const char* keys;
  const char* result;
  uint8_t endKey;  // the key that ends the edit, and whether it is marked extended
  bool extended;
};

TEST(EditTextTest, KeysOfAWidthFiveField) {
  // Backspace blanks the cell under the cursor and then moves left. In HELLO, two Rights reach the
  // first L; two backspaces blank it and the E, and Q lands on the H, giving "Q  LO". An insert
  // that finds no room loses its character and switches insert off: with "<Ins>XY" on HELLO the X
  // is dropped and Y overwrites the H. Filling the last cell ends the edit with the Right key
  // reported, not the character typed.
  const std::vector<TextCase> cases = {
      {"typing fills the field and ends it", "     ", "ABCDE", "ABCDE", kit::kRight, 1},
      {"F1 clears", "HELLO", "<F1><Enter>", "     ", kit::kEnter, 0},
      {"F1 puts the cursor on the first cell", "HELLO", "<Right><Right><F1>X<Esc>", "X    ",
       kit::kEscape, 0},
      {"backspace on the first cell goes to the last", "HELLO", "<BS>Z", " ELLZ", kit::kRight, 1},
      {"backspace blanks and moves left", "HELLO", "<Right><Right><BS><BS>Q<Enter>", "Q  LO",
       kit::kEnter, 0},
      {"insert pushes the text right", "AB   ", "<Ins>X<Enter>", "XAB  ", kit::kEnter, 0},
      {"insert stays on while there is room", "AB   ", "<Ins>XY<Enter>", "XYAB ", kit::kEnter, 0},
      {"insert into a full field drops and turns insert off", "HELLO", "<Ins>XY<Enter>", "YELLO",
       kit::kEnter, 0},
      {"insert on the last cell drops and turns insert off", "AB   ",
       "<Right><Right><Right><Right><Ins>XY", "AB  Y", kit::kRight, 1},
      {"Ins toggles back to overwrite", "AB   ", "<Ins><Ins>X<Enter>", "XB   ", kit::kEnter, 0},
      {"Del pulls the rest left", "HELLO", "<Right><Del><Enter>", "HLLO ", kit::kEnter, 0},
      {"Del on the last cell blanks it", "HELLO", "<Right><Right><Right><Right><Del><Enter>",
       "HELL ", kit::kEnter, 0},
      {"Left from the first cell ends", "HELLO", "<Left>", "HELLO", kit::kLeft, 1},
      {"Right from the last cell ends", "HELLO", "<Right><Right><Right><Right><Right>", "HELLO",
       kit::kRight, 1},
      {"F9 ends", "HELLO", "A<F9>", "AELLO", kit::kF9, 1},
      {"PgDn ends", "HELLO", "<PgDn>", "HELLO", kit::kPgDn, 1},
      {"Escape keeps what was typed", "     ", "AB<Esc>", "AB   ", kit::kEscape, 0},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps keys, screen and recorded cells from leaking into the next
    // one.
    EditorKit fx;
    PutField(c.before, 0x1F);
    fx.keys().Type(c.keys);
    const kit::TextEdit edit = kit::EditText(5, kRow, kCol);
    EXPECT_EQ(edit.value, c.result);
    EXPECT_EQ(edit.key, (kit::KeyEvent{c.endKey, c.extended}));
    EXPECT_FALSE(fx.keys().ranDry);
    // Zero pending keys shows the edit did not end before the last key of the script.
    EXPECT_EQ(fx.keys().pending(), 0u);
    ExpectCursorGone(5, 0x1F);
  }
}

struct NumberCase {
  const char* name;
  int digits;
  int decimals;
  const char* before;
  const char* keys;
  // Scaled by the number of decimals: 12.50 in a field with two decimals is 1250.
  int32_t value;
  uint8_t endKey;
  bool extended;
  int bells;
};

TEST(EditNumberTest, TypingAndReading) {
  const std::vector<NumberCase> cases = {
      {"ENTER keeps a right-aligned value", 3, 0, " 27", "<Enter>", 27, kit::kEnter, 0, 0},
      {"the first digit replaces a right-aligned value", 3, 0, " 27", "5<Enter>", 5, kit::kEnter, 0,
       0},
      {"typing from the first filled cell overwrites", 3, 0, " 27", "<Right>5<Enter>", 57,
       kit::kEnter, 0, 0},
      {"F1 clears", 3, 0, " 27", "<F1><Enter>", 0, kit::kEnter, 0, 0},
      {"a full integer field ends on its last digit", 3, 0, "   ", "123", 123, '3', 1, 0},
      {"backspace from the first cell goes to the last", 3, 0, "   ", "<BS>9", 9, '9', 1, 0},
      {"backspace does not clear", 3, 0, "   ", "12<BS><Enter>", 12, kit::kEnter, 0, 0},
      {"a point in an integer field beeps", 3, 0, "   ", "1.2<Enter>", 12, kit::kEnter, 0, 1},
      {"a letter beeps", 3, 0, "   ", "1a<Enter>", 1, kit::kEnter, 0, 1},
      {"the last decimal ends the edit", 5, 2, "        ", "12.34", 1234, '4', 1, 0},
      {"missing decimals are made up", 5, 2, "        ", "7<Enter>", 700, kit::kEnter, 0, 0},
      {"one decimal of two", 5, 2, "        ", "12.5<Enter>", 1250, kit::kEnter, 0, 0},
      {"a blank between digits gives 0", 5, 2, "        ", "1<Right>2<Enter>", 0, kit::kEnter, 0,
       0},
      {"a second point beeps", 5, 2, "        ", "1..5<Enter>", 150, kit::kEnter, 0, 1},
      {"F1 forgets the point typed", 5, 2, "        ", "1.<F1>2.5<Enter>", 250, kit::kEnter, 0, 0},
      {"an empty field is 0", 5, 2, "        ", "<Enter>", 0, kit::kEnter, 0, 0},
      {"a shown value with decimals is kept", 5, 2, "   12.50", "<Enter>", 1250, kit::kEnter, 0, 0},
      {"a shown negative value is kept", 5, 2, "  -12.50", "<Enter>", -1250, kit::kEnter, 0, 0},
      {"decimals beyond the field's are dropped", 5, 2, "1.234567", "<Enter>", 123, kit::kEnter, 0,
       0},
      {"two points in the field give 0", 5, 2, "1.2.5   ", "<Enter>", 0, kit::kEnter, 0, 0},
      {"nine decimals", 0, 9, "          ", ".123456789", 123456789, '9', 1, 0},
      {"nine decimals made up", 0, 9, "          ", ".5<Enter>", 500000000, kit::kEnter, 0, 0},
      {"a shown value beyond 32 bits gives 0", 8, 1, "9999999999", "<Enter>", 0, kit::kEnter, 0, 0},
      {"Left from the first cell ends", 5, 2, "   12.50", "<Left>", 1250, kit::kLeft, 1, 0},
      {"Right from the last cell ends", 3, 0, " 27", "<Right><Right><Right>", 27, kit::kRight, 1,
       0},
      {"Ins and Del are ignored", 3, 0, " 27", "<Ins><Del><Enter>", 27, kit::kEnter, 0, 0},
      {"F10 ends", 3, 0, " 27", "<F10>", 27, kit::kF10, 1, 0},
      {"Escape ends with the value shown", 3, 0, " 27", "<Esc>", 27, kit::kEscape, 0, 0},
      // Integer digits stop at the number asked for, however wide the field: only the point
      // or a decimal may follow, and a digit typed over another still goes in.
      {"a fourth integer digit beeps", 3, 2, "      ", "123456<Enter>", 12300, kit::kEnter, 0, 3},
      {"the point and the decimals follow the refused digit", 3, 2, "      ", "1234.56", 12356, '6',
       1, 1},
      {"a digit typed over another goes in", 3, 2, "123.45", "9<Enter>", 92345, kit::kEnter, 0, 0},
      {"no integer digit when none is asked for", 0, 2, "   ", "5.25", 25, '5', 1, 1},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorKit fx;
    PutField(c.before, 0x1F);
    fx.keys().Type(c.keys);
    const kit::NumberEdit edit = kit::EditNumber(c.digits, c.decimals, kRow, kCol);
    EXPECT_EQ(edit.value, c.value);
    EXPECT_EQ(edit.key, (kit::KeyEvent{c.endKey, c.extended}));
    EXPECT_EQ(fx.keys().bells, c.bells);
    EXPECT_FALSE(fx.keys().ranDry);
    EXPECT_EQ(fx.keys().pending(), 0u);
    ExpectCursorGone(static_cast<int>(std::string(c.before).size()), 0x1F);
  }
}

TEST(EditNumberTest, FieldKeepsWhatWasTyped) {
  EditorKit fx;
  PutField(" 27", 0x70);
  fx.keys().Type("5<Enter>");
  EXPECT_EQ(kit::EditNumber(3, 0, kRow, kCol).value, 5);
  // The digits stay left-aligned where they were typed; the editor does not reformat the field, so
  // a caller wanting it right-aligned must write it again.
  EXPECT_EQ(kit::ReadText(kRow, kCol, 3), "5  ");
  ExpectCursorGone(3, 0x70);
}

struct DashedCase {
  const char* name;
  const char* before;
  const char* keys;
  const char* result;  // nullptr: today's date
  uint8_t endKey;
  bool extended;
  int bells;
};

TEST(EditDashedTest, DateEntryAndTest) {
  const std::vector<DashedCase> cases = {
      {"typing steps over the dashes and a full field ends", "  -  -  ", "022988", "02-29-88", '8',
       0, 0},
      {"an impossible day beeps and editing goes on at the day", "  -  -  ",
       "023087"
       "28<Enter>",
       "02-28-87", kit::kEnter, 0, 1},
      {"February of an odd year has 28 days", "02-29-87", "<Enter><Esc>", "02-29-87", kit::kEscape,
       0, 1},
      {"month 00 gives today's date", "  -  -  ", "001587", nullptr, '7', 0, 0},
      {"day 00 gives today's date", "03-00-87", "<Enter>", nullptr, kit::kEnter, 0, 0},
      {"a cleared field gives today's date", "12-25-87", "<F1><Enter>", nullptr, kit::kEnter, 0, 0},
      {"month 13 beeps and editing goes on at the month", "13-25-87", "<Enter>11<Enter>",
       "11-25-87", kit::kEnter, 0, 1},
      {"letters in the month beep", "AB-25-87", "<Enter><Esc>", "AB-25-87", kit::kEscape, 0, 1},
      {"a blank year beeps", "  -  -  ", "0215<Enter><Esc>", "02-15-  ", kit::kEscape, 0, 1},
      {"year 00 is a leap year", "02-29-00", "<Enter>", "02-29-00", kit::kEnter, 0, 0},
      {"Escape returns the field untested", "  -  -  ", "0230<Esc>", "02-30-  ", kit::kEscape, 0,
       0},
      {"Right steps over a dash", "12-25-87", "<Right><Right>0<Enter>", "12-05-87", kit::kEnter, 0,
       0},
      {"Left steps over a dash", "12-25-87", "<Right><Right><Left>1<Enter>", "11-25-87",
       kit::kEnter, 0, 0},
      {"backspace steps over a dash and leaves it", "12-25-87", "<Right><Right><BS>1<Enter>",
       "11- 5-87", kit::kEnter, 0, 0},
      {"backspace on the first cell goes to the last", "12-25-87", "<BS>1", " 2-25-81", '1', 0, 0},
      {"Left from the first cell ends", "12-25-87", "<Left>", "12-25-87", kit::kLeft, 1, 0},
      {"Right from the last cell ends", "12-25-87", "<Right><Right><Right><Right><Right><Right>",
       "12-25-87", kit::kRight, 1, 0},
      {"F2 ends", "12-25-87", "<F2>", "12-25-87", kit::kF2, 1, 0},
      {"Ins and Del are ignored", "12-25-87", "<Ins><Del><Enter>", "12-25-87", kit::kEnter, 0, 0},
      {"the dashes are put back", "12 25 87", "<Enter>", "12-25-87", kit::kEnter, 0, 0},
  };
  for (const DashedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorKit fx;
    PutField(c.before, 0x1F);
    fx.keys().Type(c.keys);
    const kit::DashedEdit edit = kit::EditDashed(8, 3, 6, kRow, kCol);
    const std::string expected = c.result ? c.result : kit::CurrentDate();
    EXPECT_EQ(edit.value, expected);
    EXPECT_EQ(kit::ReadText(kRow, kCol, 8), expected);
    EXPECT_EQ(edit.key, (kit::KeyEvent{c.endKey, c.extended}));
    EXPECT_EQ(fx.keys().bells, c.bells);
    EXPECT_FALSE(fx.keys().ranDry);
    EXPECT_EQ(fx.keys().pending(), 0u);
    ExpectCursorGone(8, 0x1F);
  }
}

// With five cells there is no date test, so letters pass without a bell. The dashes at positions 2
// and 4 are filled in around them, and the same positions shape the "A-A-A" in the prompt.
TEST(EditDashedTest, OtherLengthsAreNotDates) {
  EditorKit fx;
  PutField("     ", 0x1F);
  fx.keys().Type("abc");
  const kit::DashedEdit edit = kit::EditDashed(5, 2, 4, kRow, kCol);
  EXPECT_EQ(edit.value, "a-b-c");
  EXPECT_EQ(edit.key, kit::KeyEvent::Char('c'));
  EXPECT_EQ(fx.keys().bells, 0);
  EXPECT_NE(testsupport::Row(23).find("Enter \"A-A-A\". [ENTER] - finish, [ESC]ape - quit"),
            std::string::npos);
}

enum class Editor { kText, kNumber, kDashed };

// The attribute is the field's own colour before the edit; the editor chooses the cursor's colour
// from it and from the monochrome setting.
struct CursorCase {
  const char* name;
  Editor editor;
  bool mono;
  uint8_t fieldAttr;
  uint8_t cursorAttr;
  uint8_t promptAttr;
};

TEST(EditorCursorTest, BlinkingCellAndShade) {
  // Cursor attributes have the top bit set, which makes a text cell blink: 0xF0 is 0x70 with that
  // bit, 0x9F is 0x1F with it. The editors judge the field differently. For text only 0x1F is
  // ordinary in colour, so 0x1E gets the highlighted cursor 0x9F, while the number editor gives
  // 0x1E the ordinary 0xF0. In monochrome, 0x07 is highlighted for text but ordinary for a dashed
  // field.
  const std::vector<CursorCase> cases = {
      {"text, ordinary", Editor::kText, false, 0x1F, 0xF0, 0x1F},
      {"text, any other attribute is highlighted", Editor::kText, false, 0x1E, 0x9F, 0x1F},
      {"text, monochrome ordinary", Editor::kText, true, 0x01, 0x90, 0x1F},
      {"text, monochrome highlighted", Editor::kText, true, 0x07, 0x89, 0x1F},
      {"number, ordinary", Editor::kNumber, false, 0x1E, 0xF0, 0x1F},
      {"number, in the bar", Editor::kNumber, false, 0x70, 0x9F, 0x1F},
      {"number, monochrome bar", Editor::kNumber, true, 0x10, 0x89, 0x1F},
      {"dashed, ordinary", Editor::kDashed, false, 0x1F, 0xF0, 0x1F},
      {"dashed, in the bar", Editor::kDashed, false, 0x70, 0x9F, 0x1F},
      {"dashed, monochrome", Editor::kDashed, true, 0x07, 0x90, 0x01},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorKit fx;
    kit::SetMonochrome(c.mono);
    // A blank first cell shows the shade; after "1" and Left it shows the digit.
    PutField("        ", c.fieldAttr);
    // The first Left brings the cursor back to the first cell and the second one leaves the field,
    // ending the edit.
    fx.keys().Type("1<Left><Left>");
    switch (c.editor) {
      case Editor::kText: kit::EditText(8, kRow, kCol); break;
      case Editor::kNumber: kit::EditNumber(5, 2, kRow, kCol); break;
      case Editor::kDashed: kit::EditDashed(8, 3, 6, kRow, kCol); break;
    }
    // Three keys give three records. This must be an ASSERT because the entries are indexed below.
    // Entry 1 is not checked for a cursor, which has then moved on to the second cell.
    ASSERT_EQ(fx.seen.size(), 3u);
    EXPECT_EQ(fx.seen[0].ch, 0xB0);
    EXPECT_EQ(fx.seen[0].attr, c.cursorAttr);
    EXPECT_EQ(fx.seen[2].ch, '1');
    EXPECT_EQ(fx.seen[2].attr, c.cursorAttr);
    EXPECT_EQ(fx.promptAttr, c.promptAttr);
    ExpectCursorGone(8, c.fieldAttr);
  }
}

TEST(EditorPromptTest, PromptsOnTheLastButOneRow) {
  struct Case {
    const char* name;
    Editor editor;
    int digits;
    int decimals;
    const char* prompt;
    int column;
  };
  const std::vector<Case> cases = {
      {"text", Editor::kText, 0, 0,
       "Enter any name.  F1 - clear writing area.   [ENTER] - finish. [ESC]ape - quit", 0},
      {"integer", Editor::kNumber, 3, 0,
       "Enter integer number : XXX ,[ENTER] - finish, [ESC]ape - quit", 8},
      {"real", Editor::kNumber, 5, 2,
       "Enter real number : XXXXX.XX ,[ENTER] - finish, [ESC]ape - quit", 7},
      {"date", Editor::kDashed, 0, 0, "Enter \"AA-AA-AA\". [ENTER] - finish, [ESC]ape - quit", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorKit fx;
    PutField("        ", 0x1F);
    fx.keys().Type("<Esc>");
    switch (c.editor) {
      case Editor::kText: kit::EditText(8, kRow, kCol); break;
      case Editor::kNumber: kit::EditNumber(c.digits, c.decimals, kRow, kCol); break;
      case Editor::kDashed: kit::EditDashed(8, 3, 6, kRow, kCol); break;
    }
    const std::string prompt = c.prompt;
    std::string expected = std::string(c.column, ' ') + prompt;
    expected.resize(80, ' ');
    EXPECT_EQ(testsupport::Row(23), expected);
  }
}

}  // namespace
