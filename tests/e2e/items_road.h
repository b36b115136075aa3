// The keys of a new user's road to reports, charts and a compress: the definitions made in
// LVDEF (from the programming menu, to which each designer returns), the programs made in
// LVPROG, and the records entered on the screen. Shared by the scripted road and the one in a
// real terminal.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/designer_fixture.h"

namespace itemroad {

using designertest::Pad;

// From the programming menu: SALES, ENTRY, BYCODE and TREND.
inline std::string Definitions() {
  return
      // SALES: CODE A 4, NO A 3 (each sale's number), QTY N 4, WHEN D.
      "BA"
      "SALES<Enter><Enter>CODE<Enter>A4<Enter><Down><Enter>NO<Enter>A3<Enter><Down>"
      "<Enter>QTY<Enter>N4<Enter>0<Down><Enter>WHEN<Enter>D<Esc><Esc>"
      // ENTRY: a form asked for by NO, with CODE, QTY and WHEN.
      "C"
      "<Enter>ENTRY<Enter><Down><Enter><Enter><Enter>5<Enter>3<Enter>0<Down><Enter>5<Enter>5"
      "<Enter>0<Down><Enter>5<Enter>7<Enter>0<Enter>0<Down><Enter>5<Enter>9<Enter>0<Up><Up><F1>"
      "<Esc><Esc><Down><Enter>F<Esc><Esc>"
      // BYCODE: selected by CODE, sorted by WHEN within CODE, CODE at 1, QTY at 6 with its
      // total, WHEN at 11; two lines a page.
      "B"
      "<Enter>BYCODE<Enter><Down><Enter>QTY BY CODE<Enter><Down><Enter><Enter><F1><Enter>1"
      "<Enter>1<Enter>NN<Down><Down><Enter>6<Enter>1<Enter>YN<Down><F2><Enter>11<Enter>1"
      "<Enter>NN<Up><Up><Up><F2><Esc><Esc><Down><Enter>2<Enter>L<Esc><Esc>"
      // TREND: QTY over WHEN.
      "D"
      "<Enter>TREND<Enter><Down><Enter>QTY BY MONTH<Enter><Down><Enter><Enter><Down><Down>"
      "<F1><Down><F2><Esc><Esc><Esc><Esc>";
}

// ENTER (ENTRY, update/add), REPORT (BYCODE), CHART (TREND) and PACK (a compress by CODE, QTY
// added), made in LVPROG; its last ESC leaves LVPROG for the programming menu.
inline std::string Programs() {
  return "E"
         "ENTER<Enter>ENTER SALES<Enter><Enter>1<Enter>2<Esc>"
         "AREPORT<Enter>QTY REPORT<Enter><Enter>2<Enter><Esc>"
         "ACHART<Enter>QTY CHART<Enter><Enter>3<Enter><Esc>"
         "APACK<Enter>PACK SALES<Enter><Enter>44<Enter><F1><Down><Down><Enter>3<Esc><Esc><Esc>";
}

// Five sales entered on ENTRY, from its first key question to the last one saved.
inline std::string Entries() {
  std::string entries;
  // Sale number, Y to create it, then CODE, QTY and WHEN (the date's last digit moves on).
  for (const char* r : {"1<Enter>YA1<Down>12<Down>030587", "2<Enter>YB2<Down>5<Down>021087",
                        "3<Enter>YA1<Down>3<Down>040187", "4<Enter>YC3<Down>7<Down>012087",
                        "5<Enter>YB2<Down>1<Down>123186"}) {
    entries += std::string(r) + "<Enter>Y";
  }
  return entries;
}

// The plain copy of REPORT run over CODE A1 to B2: by CODE, then by date within it (12-31-86
// before 02-10-87), three record lines a page.
inline std::string PlainPrintout() {
  const std::string dashes(18, '-');
  std::vector<std::string> page = {"TOVA SOFTWARE 03-05-87 09:05:07",
                                   "",
                                   Pad("QTY BY CODE", 40) + "                                PAGE",
                                   "",
                                   "From : A1   to : B2  ",
                                   "",
                                   "CODE QTY  WHEN    ",
                                   dashes};
  // clang-format off
  const std::vector<std::string> lines = {
      "",
      page[0], page[1], page[2] + "  1", page[3], page[4], page[5], page[6], page[7],
      "A1     12 03-05-87", "A1      3 04-01-87", "B2      1 12-31-86",
      dashes, "       16 ", "PAGE SUBTOTAL", "\f",
      page[0], page[1], page[2] + "  2", page[3], page[4], page[5], page[6], page[7],
      "B2      5 02-10-87",
      dashes, "        5 ", "PAGE SUBTOTAL", dashes, "       21 ", "REPORT TOTAL", "\f",
  };
  // clang-format on
  std::string plain;
  for (const std::string& l : lines) plain += l + "\n";
  return plain;
}

}  // namespace itemroad
