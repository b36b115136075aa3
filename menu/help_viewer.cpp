#include "menu/help_viewer.h"

#include <array>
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

// The lines of a page; a page the file does not hold says so rather than showing nothing.
std::array<std::string, kLines> PageLines(int page) {
  std::array<std::string, kLines> lines;
  std::optional<records::Bytes> record;
  if (gHelpFile) record = gHelpFile->Read(page);  // a short last page reads padded
  if (!record) {
    lines[0] = "NO HELP FOR THIS SCREEN: HELP.LES HAS NO PAGE " + std::to_string(page);
    return lines;
  }
  for (int k = 0; k < kLines; ++k) {
    lines[k] = records::LString<61>::read(record->data() + k * kLineSize).text();
  }
  return lines;
}

// A line is shown when one of its characters 1..60 is not a blank; the 61st lies under the
// pop-up's right border.
bool HasText(const std::string& line) {
  for (size_t i = 0; i < line.size() && i < 60; ++i) {
    if (line[i] != ' ') return true;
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
  for (const std::string& line : PageLines(page)) {
    if (!HasText(line)) continue;
    ++count;
    kit::WriteLine(count, 1, 0x2F, line);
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
