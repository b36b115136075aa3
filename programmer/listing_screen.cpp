#include "programmer/listing_screen.h"

#include <algorithm>

#include "kit/attributes.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"

namespace programmer {
namespace {

// The listing's screen is the plain console: light grey on black.
constexpr uint8_t kConsole = kit::attr::kConsole;

}  // namespace

std::vector<size_t> ListingPages(size_t lines) {
  std::vector<size_t> pages = {0};
  while (pages.back() + kListingPageRows < lines) pages.push_back(pages.back() + kListingPageRows);
  return pages;
}

void ShowListing(const std::vector<std::string>& lines) {
  const kit::ScreenBuffer saved = kit::Screen();
  const std::vector<size_t> pages = ListingPages(lines.size());
  const std::string morePrompt = std::string(" PgDn,PgUp - move screen,") + kit::kPressAnyKey;
  size_t page = 0;
  for (;;) {
    // A cleared console, as the listing's own screen.
    for (kit::Cell& cell : kit::Screen()) cell = kit::Cell{' ', kConsole};
    for (int row = 0; row < kListingPageRows; ++row) {
      const size_t i = pages[page] + static_cast<size_t>(row);
      if (i < lines.size()) kit::WriteLine(row, 0, kConsole, lines[i].substr(0, kit::kColumns));
    }
    if (pages.size() == 1) {
      kit::ShowError(" ");
      break;
    }
    const kit::KeyEvent key = kit::GetKey(kit::attr::kText, morePrompt);
    if (key.IsScan(kit::kPgDn) || key.IsScan(kit::kDown)) {
      page = std::min(page + 1, pages.size() - 1);
    } else if (key.IsScan(kit::kPgUp) || key.IsScan(kit::kUp)) {
      page = page == 0 ? 0 : page - 1;
    } else if (key.IsScan(kit::kHome)) {
      page = 0;
    } else if (key.IsScan(kit::kEnd)) {
      page = pages.size() - 1;
    } else {
      break;
    }
  }
  kit::Screen() = saved;
}

}  // namespace programmer
