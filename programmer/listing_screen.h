// The program listing on the screen: the lines on a cleared screen, a page at a time when they
// do not fit, and the screen as it was afterwards.
#pragma once

#include <string>
#include <vector>

#include "kit/screen.h"

namespace programmer {

// The rows above the prompt line hold the text; the prompt line asks for a key.
constexpr int kListingPageRows = kit::kPromptRow;

void ShowListing(const std::vector<std::string>& lines);

}  // namespace programmer
