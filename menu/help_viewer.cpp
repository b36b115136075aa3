#include "menu/help_viewer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "kit/messages.h"
#include "kit/screen.h"
#include "records/lstring.h"
#include "records/record_file.h"

namespace menu {

namespace {

constexpr const char* kHelpFileName = "HELP.LES";
constexpr int kLines = 10;
constexpr int kLineSize = 62;  // LSTRING(61)

std::optional<records::RecordFile> gHelpFile;

// One line of a page: its 61 character positions as stored, and its text (the characters of
// its length).
struct HelpLine {
  std::array<uint8_t, 61> positions{};
  std::string text;
};

// The lines of a page; a page the file does not hold says so rather than showing nothing.
std::array<HelpLine, kLines> PageLines(int page) {
  std::array<HelpLine, kLines> lines;
  std::optional<records::Bytes> record;
  if (gHelpFile) record = gHelpFile->Read(page);  // a short last page reads padded
  if (!record) {
    for (HelpLine& line : lines) line.positions.fill(' ');
    const std::string notice =
        "NO HELP FOR THIS SCREEN: HELP.LES HAS NO PAGE " + std::to_string(page);
    lines[0].text = notice;
    std::copy_n(notice.begin(), std::min<size_t>(notice.size(), 60), lines[0].positions.begin());
    return lines;
  }
  for (int k = 0; k < kLines; ++k) {
    const auto line = records::LString<61>::read(record->data() + k * kLineSize);
    lines[k].positions = line.chars;
    lines[k].text = line.text();
  }
  return lines;
}

// A line is shown when one of its positions 1..60 is not a blank, whatever its length says;
// the 61st lies under the pop-up's right border.
bool HasText(const HelpLine& line) {
  for (int i = 0; i < 60; ++i) {
    if (line.positions[i] != ' ') return true;
  }
  return false;
}

}  // namespace

bool OpenHelpFile() {
  gHelpFile = records::RecordFile::Open(kHelpFileName, kHelpRecordLength, false);
  if (gHelpFile) return true;
  kit::ShowError("HELP FILE MISSING");
  return false;
}

void ShowHelp(int page) {
  std::array<kit::Cell, 11 * 61> saved;
  for (int r = 0; r < 11; ++r) {
    for (int c = 0; c < 61; ++c) saved[r * 61 + c] = kit::CellAt(1 + r, 1 + c);
  }

  int count = 0;
  for (const HelpLine& line : PageLines(page)) {
    if (!HasText(line)) continue;
    ++count;
    kit::WriteLine(count, 1, 0x2F, line.text);
  }
  kit::FillArea(1, 60, count + 1, count + 1, 0xCD);
  kit::FillArea(61, 61, 1, count, 0xBA);
  kit::FillArea(61, 61, count + 1, count + 1, 0xBC);
  kit::ShowError("");

  for (int r = 0; r < 11; ++r) {
    for (int c = 0; c < 61; ++c) kit::CellAt(1 + r, 1 + c) = saved[r * 61 + c];
  }
}

}  // namespace menu
