#include "menu/maintenance.h"

#include <optional>
#include <string>

#include "kit/boxes.h"
#include "kit/editors.h"
#include "kit/frame.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"
#include "kit/list_window.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "menu/bar_menu.h"

namespace menu {

namespace {

const char* const kCodeLabels[records::kPrinterCodeCount] = {
    "Utility",       "Condensed", "Dble width on", "Dble width off", "Double strike", "N.L.Q.",
    "Italic ",       "Enhanced",  "Emphasized",    "Proportinal",    "New page"};

const std::string kPrinterPrompt =
    std::string("[ENTER] - update, [ESC]ape to finish,  ") + "\x18\x19" + " - to move red bar,  ";

void DrawMaintenanceMenu(const MenuState& state) {
  kit::FillArea(1, 78, 1, 21, ' ');
  kit::DrawBox(27, 53, 4, 6, kit::kSingleLine, 0x1E);
  kit::WriteLine(5, 32, 0x1B, "LORVEN MAINTENACE");
  kit::WriteLine(9, 30, 0x1F, "A. COMPANY NAME");
  kit::WriteLine(11, 30, 0x1F, "B. PRINTER : " + state.settings.printerName.text());
  kit::DrawBox(25, 55, 7, 13, kit::kDoubleLine, 0x1D);
}

void CompanyNameEntry(MenuState& state) {
  kit::WriteLine(18, 10, 0x1F, "COMPANY NEW NAME : ");
  const std::optional<kit::TextEdit> name = kit::AskText(30, 18, 29, 33);
  if (!name) return;
  state.settings.companyName.set(name->value);
  kit::FrameScreen(CompanyName(state), 0x1F);
}

// ENTER on a code row builds the code again, byte by byte, from the five number fields; ESC or
// F9 ends it with the bytes taken so far.
void CodeEntry(MenuState& state, int k) {
  const int row = k + 8;
  records::LString<5>& code = state.settings.printerCodes[k - 1];
  code.length = 0;
  for (int j = 1; j <= 5; ++j) {
    const kit::NumberEdit v = kit::EditNumber(3, 0, row, 53 + 4 * j);
    if (v.key.IsScan(kit::kF9)) {
      kit::ShowHelp(32);
      return;
    }
    if (v.key.IsEscape()) return;
    code.chars[code.length] = static_cast<uint8_t>(v.value % 256);
    ++code.length;
  }
}

// Entry 1 of the printer screen is the printer name on row 7, entry k + 1 code k on row k + 8.
int PrinterRow(int entry) { return entry == 1 ? 7 : entry + 7; }

void ShowPrinterValues(const MenuState& state) {
  kit::WriteLine(7, 56, 0x1F, state.settings.printerName.text());
  for (int k = 1; k <= records::kPrinterCodeCount; ++k) {
    const records::LString<5>& code = state.settings.printerCodes[k - 1];
    for (int j = 1; j <= 5; ++j) {
      std::string value = std::to_string(code.chars[j - 1]);
      value.insert(value.begin(), 3 - value.size(), ' ');
      kit::WriteLine(k + 8, 53 + 4 * j, 0x1F, value);
    }
  }
}

void PrinterScreen(MenuState& state) {
  kit::FillArea(40, 78, 1, 21, ' ');
  kit::DrawBox(41, 76, 2, 4, kit::kSingleLine, 0x1B);
  kit::WriteLine(3, 49, 0x1F, "PRINTER MAINTENANCE");
  kit::DrawBox(40, 77, 6, 20, kit::kSingleLine, 0x1F);
  kit::WriteLine(7, 41, 0x1F, "Printer name : ");
  kit::WriteLine(8, 48, 0x1B, "Codes :");
  for (int k = 1; k <= records::kPrinterCodeCount; ++k) {
    kit::WriteLine(k + 8, 41, 0x1F, kCodeLabels[k - 1]);
  }

  // The printer name and the eleven codes; the bar steps over the "Codes :" row.
  constexpr int kEntries = 1 + records::kPrinterCodeCount;
  kit::ListWindow entries(kit::MenuList(7, kEntries, 1));
  for (;;) {
    ShowPrinterValues(state);
    const int bar = PrinterRow(entries.UnderBar());
    const kit::KeyEvent key = kit::AskOnBar({bar, 41, 55, 0x1F}, 0x1F, kPrinterPrompt, 29);
    if (entries.Apply(key, kEntries) || key.extended) continue;
    if (key.IsEscape()) return;
    if (!key.IsEnter()) continue;
    if (bar == 7) {
      const kit::TextEdit name = kit::EditText(20, 7, 56);
      if (name.key.IsScan(kit::kF9)) {
        kit::ShowHelp(32);
      } else if (!name.key.IsEscape()) {
        state.settings.printerName.set(name.value);
      }
    } else {
      CodeEntry(state, bar - 8);
    }
  }
}

}  // namespace

void MaintenanceMenu(MenuState& state) {
  const BarMenu menu{9, 2, 26, 54, 30, 61};
  for (;;) {
    DrawMaintenanceMenu(state);
    const char choice = RunBarMenu(menu, state.maintenanceBar);
    if (choice == kit::kEscape) return;
    state.maintenanceBar = 9 + 2 * (choice - 'A');
    if (choice == 'A') {
      CompanyNameEntry(state);
    } else {
      PrinterScreen(state);
    }
  }
}

}  // namespace menu
