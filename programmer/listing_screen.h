// The program listing on the screen: the lines on a cleared screen, a page at a time when they
// do not fit, and the screen as it was afterwards.
#pragma once

#include <string>
#include <vector>

namespace programmer {

// Rows 0..22 hold the text; the prompt line asks for a key.
constexpr int kListingPageRows = 23;

void ShowListing(const std::vector<std::string>& lines);

}  // namespace programmer
