// The terminal back end's keyboard on a pipe in place of the terminal: keys that arrive together
// are read exactly whatever the program does between them, and a lone ESC is the Esc key.
#include "kit/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/key_codes.h"

namespace {

using kit::KeyEvent;
using kit::TerminalInput;
using Wait = TerminalInput::Wait;

class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(keys_, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    input_.emplace(keys_[0], wake_[0]);
  }
  void TearDown() override {
    for (int fd : {keys_[0], keys_[1], wake_[0], wake_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    close(keys_[1]);
    keys_[1] = -1;
  }

  int keys_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  std::optional<TerminalInput> input_;
};

// Every key of a burst, each taken as a program takes it, with work between keys that outlasts
// any hold (each key of a line screen writes its record, a report may print a page).
TEST_F(TerminalInputTest, KeysSentTogetherAreReadExactlyWhateverTheWorkBetweenThem) {
  struct Key {
    const char* bytes;
    KeyEvent key;
  };
  struct Case {
    const char* what;
    std::vector<Key> cycle;  // repeated to 2,000 keys
  };
  const Case cases[] = {
      {"Down keys", {{"\x1b[B", KeyEvent::Scan(kit::kDown)}}},
      // Sequences of several lengths, so that the reads cut them at every place.
      {"keys of every length",
       {{"\x1bOB", KeyEvent::Scan(kit::kDown)},  // application mode
        {"\x1b[15~", KeyEvent::Scan(kit::kF5)},
        {"x", KeyEvent::Char('x')},
        {"\x1b[1;5A", KeyEvent::Scan(kit::kUp)},
        {"\xc3\xa9", KeyEvent::Char(0x82)}}},  // é, two bytes of UTF-8
  };
  constexpr int kKeys = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string burst;
    for (int k = 0; k < kKeys; ++k) burst += c.cycle[k % c.cycle.size()].bytes;
    Send(burst);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(input_->WaitForKey(-1), Wait::kKey) << "key " << k;
      const KeyEvent got = input_->TakeKey();
      const KeyEvent& want = c.cycle[k % c.cycle.size()].key;
      ASSERT_EQ(got, want) << "key " << k << " is " << int(got.code) << (got.extended ? "x" : "");
      if (k % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(input_->WaitForKey(0), Wait::kTimedOut);
  }
}

TEST_F(TerminalInputTest, AnEscapeWithNothingAfterItIsTheEscKey) {
  Send("\x1b");
  EXPECT_EQ(input_->WaitForKey(0), Wait::kTimedOut);  // held while the rest may still come
  ASSERT_EQ(input_->WaitForKey(-1), Wait::kKey);
  EXPECT_EQ(input_->TakeKey(), KeyEvent::Char(kit::kEscape));

  // Looked for, then left while the program works: once the hold is over it is Esc at the next
  // look, as nothing came.
  Send("\x1b");
  EXPECT_EQ(input_->WaitForKey(0), Wait::kTimedOut);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(input_->WaitForKey(0), Wait::kKey);
  EXPECT_EQ(input_->TakeKey(), KeyEvent::Char(kit::kEscape));

  Send("\x1bx");  // with a key that starts no sequence: the two keys
  ASSERT_EQ(input_->WaitForKey(-1), Wait::kKey);
  EXPECT_EQ(input_->TakeKey(), KeyEvent::Char(kit::kEscape));
  ASSERT_EQ(input_->WaitForKey(-1), Wait::kKey);
  EXPECT_EQ(input_->TakeKey(), KeyEvent::Char('x'));
}

TEST_F(TerminalInputTest, AWakeUpEndsTheWaitAndAHangUpIsTold) {
  ASSERT_EQ(write(wake_[1], "", 1), 1);
  EXPECT_EQ(input_->WaitForKey(-1), Wait::kWoken);
  EXPECT_EQ(input_->WaitForKey(10), Wait::kTimedOut);
  HangUp();
  EXPECT_EQ(input_->WaitForKey(-1), Wait::kGone);
}

}  // namespace

TEST_F(TerminalInputTest, APassTakesOnlyAnEscTypedDuringItAndLeavesTheOtherKeys) {
  // Typed ahead of the pass: counted at its start, not its own.
  Send(
      "a\x1b"
      "b");
  ASSERT_TRUE(input_->Poll());
  const size_t typedAhead = input_->KeyCount();
  EXPECT_EQ(typedAhead, 3u);
  EXPECT_FALSE(input_->TakeEscapeAfter(typedAhead));

  // A lone Esc during the pass is held for its time, then taken; the keys around it stay.
  Send("c\x1b");
  ASSERT_TRUE(input_->Poll());
  EXPECT_FALSE(input_->TakeEscapeAfter(typedAhead));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(input_->Poll());
  EXPECT_TRUE(input_->TakeEscapeAfter(typedAhead));
  Send(std::string("\x1b[A", 3));  // an arrow is no Esc
  ASSERT_TRUE(input_->Poll());
  EXPECT_FALSE(input_->TakeEscapeAfter(typedAhead));

  std::vector<KeyEvent> left;
  while (input_->WaitForKey(0) == Wait::kKey) left.push_back(input_->TakeKey());
  EXPECT_EQ(left, (std::vector<KeyEvent>{KeyEvent::Char('a'), KeyEvent::Char(kit::kEscape),
                                         KeyEvent::Char('b'), KeyEvent::Char('c'),
                                         KeyEvent::Scan(kit::kUp)}));
  HangUp();
  EXPECT_FALSE(input_->Poll());
}
