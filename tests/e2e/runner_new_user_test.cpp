// A new user's road through the whole system, by the driver: a data file and two screens made
// with LVDEF, a program made with LVPROG, and the program run with LVRUN: records created,
// found, changed with a running total, looked for with F7, and a range updated on a line screen.
#include <gtest/gtest.h>

#include "tests/e2e/runner_fixture.h"

namespace {

// A record of this STOCK from its text.
std::string Rec(const std::string& text) {
  records::DataRecord rec = records::NewRecord();
  records::PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return std::string(rec.begin(), rec.end());
}

std::string Repeat(const std::string& key, int n) {
  std::string keys;
  for (int k = 0; k < n; ++k) keys += key;
  return keys;
}

TEST(NewUser, DefinesAFileAndScreensMakesAProgramAndRunsIt) {
  testsupport::TempDir dir;
  // STOCK: CODE A 6, NAME A 12, QTY N 4, SOLD N 6.
  const std::string dataFile =
      "BA"
      "STOCK<Enter><Enter>CODE<Enter>A6<Enter><Down><Enter>NAME<Enter>A12<Down>"
      "<Enter>QTY<Enter>N4<Enter>0<Down><Enter>SOLD<Enter>N6<Enter>0<Esc><Esc>";
  // ENTRY, a form asked for by CODE with NAME for help; SOLD := SOLD + QTY. LIST, a line screen
  // asked for by CODE, with the same running total.
  const std::string screens =
      "C"
      "<Enter>ENTRY<Enter><Down><Enter><Enter>"
      "<Enter>5<Enter>3<Enter>0<Down><Enter>5<Enter>5<Enter>0<Down><Enter>5<Enter>7<Enter>0<Enter>0"
      "<Down><Enter>5<Enter>9<Enter>4<Enter>+3<Enter>1<Up><Up><Up><F1><Down><F2>"
      "<Esc><Esc><Down><Enter>F<Esc>"
      "A<Enter>LIST<Enter><Down><Enter><Enter>"
      "<Enter>1<Enter>1<Enter>0<Down><Enter>8<Enter>1<Enter>0<Down><Enter>21<Enter>1<Enter>0<Enter>"
      "0"
      "<Down><Enter>26<Enter>1<Enter>4<Enter>+3<Enter>1<Up><Up><Up><F1><Esc><Esc><Esc><Esc>";
  // SHOP: ENTRY to update and add, then LIST to update. LOOK: ENTRY to look up.
  const std::string programs =
      "E"
      "SHOP<Enter>SHOP WORK<Enter><Enter>1<Enter>2<Enter>1<Down><Enter>1<Esc>"
      "ALOOK<Enter>LOOK UP<Enter><Enter>1<Enter>0<Esc><Esc>";
  const std::string run =
      "<Esc>A<Dump:programs><Enter>"
      "BOLT<Enter>YBOLTS<Down>5<Enter>Y"                                // a new record
      "BOLT<Enter><Dump:found><Down>7<Dump:typed><Enter><Dump:total>Y"  // found and changed
      "NUT<Enter>YNUTS<Down>100<Enter>Y"
      "<F7>BO<Enter><Dump:help> <Esc><Esc>"  // the keys of the names holding BO
      "B<Enter>BZ<Enter><Dump:lines>" +
      Repeat("<Right>", 18) +
      "9<Enter>"  // BOLT's QTY on LIST
      "<Down><Enter>NUT<Enter><Dump:look><Esc><Esc><Esc>";
  const testsupport::RunResult r =
      testsupport::RunScripted(dir.path(), "lorven", {}, "x" + dataFile + screens + programs + run);
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const testsupport::ScreenDump* list = r.find("programs");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->at(3, 5, 4), "SHOP");
  EXPECT_EQ(list->at(4, 22, 7), "LOOK UP");
  EXPECT_EQ(r.find("found")->at(9, 5, 22), "           SOLD      5");
  EXPECT_EQ(r.find("total")->at(9, 5, 22), "           SOLD      7");  // 5 - 5 + 7
  EXPECT_EQ(r.find("help")->at(4, 40, 6), "BOLT  ");
  EXPECT_EQ(r.find("help")->at(5, 40, 6), "      ");
  EXPECT_EQ(r.find("lines")->at(4, 0, 32), " BOLT  │BOLTS       │   7      7");
  EXPECT_EQ(r.find("look")->at(5, 21, 12), "NUTS        ");
  // The records the range did not take first, then the range's: NUT, then BOLT (QTY 9, SOLD
  // 7 - 7 + 9).
  EXPECT_EQ(dir.read("D1000"),
            Rec("NUT   NUTS         100   100") + Rec("BOLT  BOLTS          9     9"));
}

}  // namespace
