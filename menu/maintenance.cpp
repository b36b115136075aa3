#include "menu/maintenance.h"

#include <optional>
#include <string>

#include "kit/attributes.h"
#include "kit/boxes.h"
#include "kit/editors.h"
#include "kit/frame.h"
#include "kit/help_pages.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "menu/bar_menu.h"
#include "records/locks.h"
#include "records/record_file.h"
#include "records/settings.h"
#include "start/program_start.h"

namespace menu {

namespace attr = kit::attr;

namespace {

// The printer name on the menu is written before this, so that the box's border stays whole
// over a long one.
const kit::Layout kMaintenanceMenu = {
    .boxes = {{{.top = 4, .left = 27, .bottom = 6, .right = 53},
               kit::kSingleLine,
               attr::kHighlight},
              {{.top = 7, .left = 25, .bottom = 13, .right = 55}, kit::kDoubleLine, attr::kLabel3}},
    .labels = {{5, 32, attr::kLabel1, "LORVEN MAINTENACE"},
               {9, 30, attr::kText, "A. COMPANY NAME"}},
};

// The labels of the eleven printer codes stand on rows 9 to 19, in code order.
const kit::Layout kPrinterScreen = {
    .boxes = {{{.top = 2, .left = 41, .bottom = 4, .right = 76}, kit::kSingleLine, attr::kLabel1},
              {{.top = 6, .left = 40, .bottom = 20, .right = 77}, kit::kSingleLine, attr::kText}},
    .labels = {{3, 49, attr::kText, "PRINTER MAINTENANCE"},
               {7, 41, attr::kText, "Printer name : "},
               {8, 48, attr::kLabel1, "Codes :"},
               {9, 41, attr::kText, "Utility"},
               {10, 41, attr::kText, "Condensed"},
               {11, 41, attr::kText, "Dble width on"},
               {12, 41, attr::kText, "Dble width off"},
               {13, 41, attr::kText, "Double strike"},
               {14, 41, attr::kText, "N.L.Q."},
               {15, 41, attr::kText, "Italic "},
               {16, 41, attr::kText, "Enhanced"},
               {17, 41, attr::kText, "Emphasized"},
               {18, 41, attr::kText, "Proportinal"},
               {19, 41, attr::kText, "New page"}},
};

const std::string kPrinterPrompt =
    std::string("[ENTER] - update, [ESC]ape to finish,  ") + "\x18\x19" + " - to move red bar,  ";

void DrawMaintenanceMenu(const MenuState& state) {
  kit::FillArea(kit::kWorkArea, ' ');
  kit::WriteLine(11, 30, attr::kText, "B. PRINTER : " + state.settings.printerName.text());
  kit::PaintLayout(kMaintenanceMenu);
}

void CompanyNameEntry(MenuState& state) {
  kit::WriteLine(18, 10, attr::kText, "COMPANY NEW NAME : ");
  const std::optional<kit::TextEdit> name = kit::AskText(30, 18, 29, kit::help::kCompanyName);
  if (!name) return;
  state.settings.companyName.set(name->value);
  kit::FrameScreen(CompanyName(state), attr::kText);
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
      kit::ShowHelp(kit::help::kPrinterEntry);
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
  kit::WriteLine(7, 56, attr::kText, state.settings.printerName.text());
  for (int k = 1; k <= records::kPrinterCodeCount; ++k) {
    const records::LString<5>& code = state.settings.printerCodes[k - 1];
    for (int j = 1; j <= 5; ++j) {
      std::string value = std::to_string(code.chars[j - 1]);
      value.insert(value.begin(), 3 - value.size(), ' ');
      kit::WriteLine(k + 8, 53 + 4 * j, attr::kText, value);
    }
  }
}

void PrinterScreen(MenuState& state) {
  kit::FillArea({.top = 1, .left = 40, .bottom = 21, .right = 78}, ' ');
  kit::PaintLayout(kPrinterScreen);

  // The printer name and the eleven codes; the bar steps over the "Codes :" row.
  constexpr int kEntries = 1 + records::kPrinterCodeCount;
  kit::ListWindow entries(kit::MenuList(7, kEntries, 1));
  for (;;) {
    ShowPrinterValues(state);
    const int bar = PrinterRow(entries.UnderBar());
    const kit::KeyEvent key = kit::AskOnBar({bar, 41, 55, attr::kText}, attr::kText, kPrinterPrompt,
                                            kit::help::kPrinterScreen);
    if (entries.Apply(key, kEntries) || key.extended) continue;
    if (key.IsEscape()) return;
    if (!key.IsEnter()) continue;
    if (bar == 7) {
      const kit::TextEdit name = kit::EditText(20, 7, 56);
      if (name.key.IsScan(kit::kF9)) {
        kit::ShowHelp(kit::help::kPrinterEntry);
      } else if (!name.key.IsEscape()) {
        state.settings.printerName.set(name.value);
      }
    } else {
      CodeEntry(state, bar - 8);
    }
  }
}

void MaintenanceLoop(MenuState& state) {
  const BarMenu menu{9, 2, 26, 54, kit::help::kMaintenanceMenu, 61};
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

}  // namespace

bool MaintenanceMenu(MenuState& state) {
  const std::optional<records::Lock> alone = records::TakeRole(true);
  if (!alone) {
    kit::ShowError(records::kOthersWorking);
    return true;
  }
  std::optional<records::SettingsRecord> onDisk = records::ReadSettings();
  if (!onDisk && !records::FileExists(records::kSettingsFileName)) {
    onDisk = records::DefaultSettings();  // removed since the start: made again
  }
  if (!onDisk) {
    kit::ShowError(start::kSettingsUnreadable);
    return true;
  }
  if (state.settings.companyName != onDisk->companyName) {
    kit::FrameScreen(onDisk->companyName.text(), attr::kText);
  }
  state.settings = *onDisk;
  MaintenanceLoop(state);
  if (state.settings == *onDisk || records::SaveSettings(state.settings)) return true;
  kit::ShowError(start::kSettingsUnwritable);
  state.settings = *onDisk;
  return false;
}

}  // namespace menu
