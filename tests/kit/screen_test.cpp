// The cell model and the routines that write it: FillArea, WriteAt, FrameScreen, PaintBar,
// DrawBox, ShowWait.
#include <gtest/gtest.h>

#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "tests/support/memory_backend.h"

using kit::CellAt;

namespace {

TEST(WriteAt, WritesByOffsetAndIgnoresStartsOutsideTheScreen) {
  testsupport::KitFixture fx;
  // The text starts at offset 3 * 80 + 75 = 315. Five characters fill row 3 and the sixth, at
  // offset 320, lands in row 4, column 0.
  kit::WriteAt(3, 75, 10, 0x1E, "ABCDEFGHIJ");
  EXPECT_EQ(kit::ReadText(3, 75, 5), "ABCDE");
  EXPECT_EQ(kit::ReadText(4, 0, 5), "FGHIJ");
  EXPECT_EQ(CellAt(4, 4).attr, 0x1E);

  kit::WriteAt(25, 0, 3, 0x1F, "XYZ");
  // Row 0, column 80 would be the valid offset 80, the start of row 1. The column is judged by
  // itself, so nothing is written.
  kit::WriteAt(0, 80, 3, 0x1F, "XYZ");
  kit::WriteAt(-1, 0, 3, 0x1F, "XYZ");
  for (const auto& cell : kit::Screen()) EXPECT_NE(cell.ch, 'X');

  kit::WriteAt(24, 78, 5, 0x1F, "12345");  // cut after the last cell
  EXPECT_EQ(kit::ReadText(24, 78, 2), "12");
}

TEST(WriteAt, MonochromeMapsAttributes) {
  testsupport::KitFixture fx;
  kit::SetMonochrome(true);
  kit::WriteAt(1, 1, 1, 0x70, "a");
  kit::WriteAt(1, 2, 1, 0x1E, "b");
  kit::PaintBar(1, 3, 4, 0x70);
  // Monochrome turns 0x70 into 0x10 and 0x1E into 0x07, and PaintBar maps its attribute as WriteAt
  // does.
  EXPECT_EQ(CellAt(1, 1).attr, 0x10);
  EXPECT_EQ(CellAt(1, 2).attr, 0x07);
  EXPECT_EQ(CellAt(1, 3).attr, 0x10);
  // The mode is set through a free function, not the fixture, so the test switches it back itself.
  kit::SetMonochrome(false);
}

TEST(FillArea, PaintsWithTheAttributeOfTheLastRowFirstCell) {
  testsupport::KitFixture fx;
  kit::FrameScreen("T", 0x1F);
  kit::WriteAt(5, 5, 3, 0x1F, "abc");
  kit::FillArea({.top = 1, .left = 1, .bottom = 21, .right = 78}, ' ');
  EXPECT_EQ(CellAt(5, 5).ch, ' ');
  EXPECT_EQ(CellAt(5, 0).ch, 0xBA);  // borders kept
  CellAt(24, 0).attr = 0x70;
  kit::FillArea({.top = 2, .left = 2, .bottom = 2, .right = 3}, '*');
  EXPECT_EQ(CellAt(2, 2), (kit::Cell{'*', 0x70}));
  kit::FillArea({.top = 2, .left = 5, .bottom = 2, .right = 4}, '#');  // col2 < col1 fills nothing
  EXPECT_EQ(CellAt(2, 4).ch, ' ');
}

TEST(FrameScreen, PaintsFrameDateAndTitle) {
  testsupport::KitFixture fx;
  // Junk in every cell shows up any that FrameScreen fails to repaint.
  for (auto& c : kit::Screen()) c = kit::Cell{'x', 0x4A};
  kit::FrameScreen("ABC          ", 0x1F);
  for (const auto& c : kit::Screen()) EXPECT_EQ(c.attr, 0x1F);
  EXPECT_EQ(CellAt(0, 0).ch, 0xC9);
  EXPECT_EQ(CellAt(0, 79).ch, 0xBB);
  EXPECT_EQ(CellAt(22, 0).ch, 0xC8);
  EXPECT_EQ(CellAt(22, 79).ch, 0xBC);
  EXPECT_EQ(CellAt(10, 0).ch, 0xBA);
  EXPECT_EQ(CellAt(0, 20).ch, 0xCD);
  for (int r = 1; r <= 21; ++r) {
    for (int c = 1; c <= 78; ++c) ASSERT_EQ(CellAt(r, c).ch, ' ') << r << "," << c;
  }
  EXPECT_EQ(testsupport::Row(23), std::string(80, ' '));
  EXPECT_EQ(testsupport::Row(24), std::string(80, ' '));
  // Trailing blanks do not count in the centring: (80 - 3) / 2 = 38, where all 13 characters would
  // have started at 33.
  EXPECT_EQ(kit::ReadText(0, 38, 3), "ABC");
  EXPECT_EQ(kit::ReadText(22, 10, 13), "March  5,1987");
}

TEST(FrameScreen, TitleEdges) {
  struct Case {
    std::string title;
    int start;
  };
  // Leading blanks do count: "  LEAD" is 6 wide and starts at (80 - 6) / 2 = 37, with its blanks.
  for (const Case& c : {Case{std::string(80, 'Q'), 0}, Case{"  LEAD", 37}, Case{"X", 39}}) {
    SCOPED_TRACE(c.title);
    testsupport::KitFixture fx;
    kit::FrameScreen(c.title, 0x1F);
    std::string shown = c.title;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(kit::ReadText(0, c.start, static_cast<int>(shown.size())), shown);
  }
  testsupport::KitFixture fx;
  kit::FrameScreen("     ", 0x1F);
  // A title of blanks alone must not cut a gap into the top border.
  for (int c = 1; c < 79; ++c) EXPECT_EQ(CellAt(0, c).ch, 0xCD);
}

TEST(FrameScreen, MonochromeUsesNormalAttribute) {
  testsupport::KitFixture fx;
  kit::SetMonochrome(true);
  kit::FrameScreen("T", 0x1F);
  for (const auto& c : kit::Screen()) EXPECT_EQ(c.attr, 0x07);
  kit::SetMonochrome(false);
}

TEST(PaintBar, IgnoresRangesOutsideTheScreen) {
  struct Case {
    int row, col1, col2;
  };
  for (const Case& c :
       {Case{3, -1, 10}, Case{3, 5, 80}, Case{-1, 0, 5}, Case{25, 0, 5}, Case{3, 9, 8}}) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.col1 << " " << c.col2);
    testsupport::KitFixture fx;
    kit::PaintBar(c.row, c.col1, c.col2, 0x70);
    for (const auto& cell : kit::Screen()) EXPECT_EQ(cell.attr, 0x07);
  }
  testsupport::KitFixture fx;
  kit::WriteAt(3, 26, 3, 0x1F, "abc");
  kit::PaintBar(3, 26, 27, 0x70);
  EXPECT_EQ(CellAt(3, 26), (kit::Cell{'a', 0x70}));
  EXPECT_EQ(CellAt(3, 28).attr, 0x1F);
}

TEST(DrawBox, DrawsOutlineOnly) {
  testsupport::KitFixture fx;
  kit::WriteAt(10, 40, 1, 0x07, "i");
  kit::DrawBox({.top = 6, .left = 25, .bottom = 14, .right = 55}, kit::kDoubleLine, 0x1E);
  EXPECT_EQ(CellAt(6, 25), (kit::Cell{0xC9, 0x1E}));
  EXPECT_EQ(CellAt(6, 55).ch, 0xBB);
  EXPECT_EQ(CellAt(14, 25).ch, 0xC8);
  EXPECT_EQ(CellAt(14, 55).ch, 0xBC);
  for (int c = 26; c < 55; ++c) EXPECT_EQ(CellAt(6, c).ch, 0xCD);
  for (int r = 7; r < 14; ++r) EXPECT_EQ(CellAt(r, 55).ch, 0xBA);
  EXPECT_EQ(CellAt(10, 40).ch, 'i');

  kit::DrawBox({.top = 1, .left = 1, .bottom = 3, .right = 5}, kit::kSingleLine, 0x1B);
  EXPECT_EQ(CellAt(1, 1).ch, 0xDA);
  EXPECT_EQ(CellAt(1, 5).ch, 0xBF);
  EXPECT_EQ(CellAt(3, 5).ch, 0xD9);
  EXPECT_EQ(CellAt(3, 1).ch, 0xC0);
  EXPECT_EQ(CellAt(2, 1).ch, 0xB3);

  // not a line character
  kit::DrawBox({.top = 16, .left = 60, .bottom = 20, .right = 70}, 0xB3, 0x1E);
  kit::DrawBox({.top = 16, .left = 60, .bottom = 20, .right = 60}, kit::kDoubleLine, 0x1E);
  EXPECT_EQ(CellAt(16, 60).ch, ' ');
}

TEST(ShowWait, WritesTheWaitLine) {
  testsupport::KitFixture fx;
  kit::ShowWait();
  EXPECT_EQ(testsupport::Row(23), kit::kWaitLine);
  EXPECT_EQ(kit::ReadText(23, 26, 29), "*** P l e a s e   w a i t ***");
  EXPECT_EQ(CellAt(23, 0).attr, 0x1F);
  // Writing the cells is not enough: the screen must also have been presented at least once.
  EXPECT_GE(fx.keys().presents, 1);
}

}  // namespace
