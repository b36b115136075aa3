#include "tests/support/memory_backend.h"

#include <cstdlib>
#include <memory>

#include "kit/console.h"
#include "kit/keyboard.h"
#include "kit/screen.h"
#include "kit/scripted_backend.h"

namespace testsupport {

void MemoryBackend::Type(const std::string& script) {
  for (const auto& item : kit::ParseScript(script)) {
    // Only key items are queued; other kinds of script item are dropped.
    if (item.kind == kit::ScriptItem::kKey) keys_.push_back(item.key);
  }
}

kit::KeyEvent MemoryBackend::ReadKey() {
  // The hook runs before the queue is looked at, so it also sees the screen when the keys have run
  // out.
  if (beforeEachKey) beforeEachKey();
  if (keys_.empty()) {
    ranDry = true;
    return {kit::kEscape, false};
  }
  kit::KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

KitFixture::KitFixture() {
  // Kit tests see a fixed clock: 5 March 1987, 09:05:07 (read once per process).
  setenv("LORVEN_DATE", "1987-03-05", 0);
  setenv("LORVEN_TIME", "09:05:07", 0);
  auto backend = std::make_unique<MemoryBackend>();
  // The plain pointer is taken before the move gives ownership away; keys() relies on it
  // afterwards.
  backend_ = backend.get();
  kit::InstallBackend(std::move(backend));
  kit::SetMonochrome(false);
  for (auto& cell : kit::Screen()) cell = kit::Cell{' ', 0x07};
  kit::ResetMarquee();
}

KitFixture::~KitFixture() { kit::InstallBackend(nullptr); }

std::string Row(int row) { return kit::ReadText(row, 0, kit::kColumns); }

}  // namespace testsupport
