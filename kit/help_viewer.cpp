#include "kit/help_viewer.h"

#include <array>
#include <optional>
#include <string>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/help_file.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/record_file.h"

namespace kit {

namespace {

// The rectangle the pop-up may cover, saved and put back around it.
constexpr int kTop = 1;
constexpr int kLeft = 1;
constexpr int kSavedRows = 11;
constexpr int kSavedColumns = 61;

std::optional<records::RecordFile> gHelpFile;

// The page as the file holds it; a page the file does not hold says so rather than showing
// nothing.
HelpPage ReadPage(int page) {
  std::optional<records::Bytes> record;
  if (gHelpFile) record = gHelpFile->Read(page);  // a short last page reads padded
  if (record) return DecodeHelpPage(*record);
  HelpPage notice = BlankHelpPage();
  notice.lines[0].set("NO HELP FOR THIS SCREEN: HELP.LES HAS NO PAGE " + std::to_string(page));
  return notice;
}

}  // namespace

bool OpenHelpFile() {
  gHelpFile = records::RecordFile::Open(kHelpFileName, kHelpRecordLength, false);
  if (gHelpFile) return true;
  ShowError("HELP FILE MISSING");
  return false;
}

void ShowHelp(int page) {
  std::array<Cell, kSavedRows * kSavedColumns> saved;
  for (int r = 0; r < kSavedRows; ++r) {
    for (int c = 0; c < kSavedColumns; ++c)
      saved[r * kSavedColumns + c] = CellAt(kTop + r, kLeft + c);
  }

  int count = 0;
  for (const HelpLine& line : ReadPage(page).lines) {
    if (!HelpLineShown(line)) continue;
    ++count;
    WriteLine(count, kLeft, attr::kHelp, line.text());
  }
  FillArea({.top = count + 1, .left = 1, .bottom = count + 1, .right = 60}, box::kDoubleAcross);
  FillArea({.top = 1, .left = 61, .bottom = count, .right = 61}, box::kDoubleDown);
  FillArea({.top = count + 1, .left = 61, .bottom = count + 1, .right = 61},
           box::kDoubleBottomRight);
  ShowError("");

  for (int r = 0; r < kSavedRows; ++r) {
    for (int c = 0; c < kSavedColumns; ++c)
      CellAt(kTop + r, kLeft + c) = saved[r * kSavedColumns + c];
  }
}

}  // namespace kit
