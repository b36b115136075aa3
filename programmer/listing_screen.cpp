#include "programmer/listing_screen.h"

#include "kit/attributes.h"
#include "kit/keyboard.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/screen.h"

namespace programmer {
namespace {

// The listing's screen is the plain console: light grey on black.
constexpr uint8_t kConsole = kit::attr::kConsole;

// Whole pages of the listing: Down and PgDn go a page on, Up and PgUp one back, Home to the
// first page and End to the last, which may be short; no other key is the listing's.
kit::ListOptions ListingPages() {
  kit::ListOptions o = kit::ScrollingList(0, kListingPageRows, kListingPageRows);
  o.end = kit::ListJump{kit::ListJump::From::kCount, 0};
  o.arrows = kit::ListOptions::Arrows::kPage;
  o.wholePages = true;
  return o;
}

}  // namespace

void ShowListing(const std::vector<std::string>& lines) {
  const kit::ScreenBuffer saved = kit::Screen();
  const int count = static_cast<int>(lines.size());
  const std::string morePrompt = std::string(" PgDn,PgUp - move screen,") + kit::kPressAnyKey;
  kit::ListWindow page(ListingPages());
  for (;;) {
    // A cleared console, as the listing's own screen.
    for (kit::Cell& cell : kit::Screen()) cell = kit::Cell{' ', kConsole};
    for (int row = 0; row < kListingPageRows; ++row) {
      const size_t i = static_cast<size_t>(page.First() - 1 + row);
      if (i < lines.size()) kit::WriteLine(row, 0, kConsole, lines[i].substr(0, kit::kColumns));
    }
    if (count <= kListingPageRows) {
      kit::ShowError(" ");
      break;
    }
    // Any key that does not turn a page ends the listing.
    if (!page.Apply(kit::GetKey(kit::attr::kText, morePrompt), count)) break;
  }
  kit::Screen() = saved;
}

}  // namespace programmer
