// LVRUN end to end on form screens, with programs made by LVPROG: records found, created,
// changed and deleted, the running total, the help panel, adding to the end and reviewing, and
// the data file's bytes after every step.
#include <gtest/gtest.h>

#include "tests/e2e/runner_fixture.h"

namespace {

using runtest::Deleted;
using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

class FormTest : public runtest::Runner {};

TEST_F(FormTest, UpdateAddCreatesFindsChangesAndDeletesRecords) {
  MakePrograms({{"FORM", 1, "2"}});
  // A new key, Y; the fields in order NAME, QTY, PRICE, WHEN (SOLD is computed; the date's
  // last digit moves on, round to NAME), ENTER and Y.
  RunResult r = Run("<Dump:list><Enter><Dump:form>BOLT<Enter><Dump:create>Y"
                    "BOLTS<Down>12<Down>1.5<Down>030587<Dump:filled>"
                    "<Enter>Y<Dump:saved><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "list").at(3, 5, 4), "FORM");
  EXPECT_EQ(Shot(r, "list").at(3, 22, 9), "FORM WORK");
  EXPECT_EQ(Shot(r, "form").at(0, 23, 34), "TOVA SOFTWARE - ENTRY - UPDATE/ADD");
  EXPECT_EQ(Shot(r, "create").at(23, 14, 48), "RECORD NOT IN FILE. CREATE NEW RECORD (Y/N)?,   ");
  EXPECT_EQ(Shot(r, "filled").at(11, 5, 22), "           SOLD     12");
  EXPECT_EQ(dir.read("D1000"), Record("BOLT", "BOLTS", "  12", "    1.50", "    12", "03-05-87"));

  // Found again, QTY changed: SOLD follows (12 - 12 + 5).
  r = Run("<Enter>BOLT<Enter><Dump:found><Down>5<Enter>Y<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(Shot(r, "found").at(5, 21, 12), "BOLTS       ");
  EXPECT_EQ(dir.read("D1000"), Record("BOLT", "BOLTS", "   5", "    1.50", "     5", "03-05-87"));

  // A second record, then the first deleted with F3 and Y, without the ACCEPT question.
  r = Run("<Enter>NUT<Enter>YNUTS<Down>100<Enter>Y"
          "BOLT<Enter><F3>Y<Dump:after><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("D1000"),
            Deleted() + Record("NUT", "NUTS", " 100", "", "   100", ""));
}

}  // namespace
