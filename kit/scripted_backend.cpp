#include "kit/scripted_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "kit/chain.h"
#include "kit/key_codes.h"
#include "records/cp437.h"

namespace kit {

namespace {

const std::map<std::string, KeyEvent>& NamedKeys() {
  static const std::map<std::string, KeyEvent> keys = {
      {"Enter", {kEnter, false}}, {"Esc", {kEscape, false}}, {"BS", {kBackspace, false}},
      {"Tab", {9, false}},        {"Sp", {' ', false}},      {"lt", {'<', false}},
      {"F1", {kF1, true}},        {"F2", {kF2, true}},       {"F3", {kF3, true}},
      {"F4", {kF4, true}},        {"F5", {kF5, true}},       {"F6", {kF6, true}},
      {"F7", {kF7, true}},        {"F8", {kF8, true}},       {"F9", {kF9, true}},
      {"F10", {kF10, true}},      {"Up", {kUp, true}},       {"Down", {kDown, true}},
      {"Left", {kLeft, true}},    {"Right", {kRight, true}}, {"Home", {kHome, true}},
      {"End", {kEnd, true}},      {"PgUp", {kPgUp, true}},   {"PgDn", {kPgDn, true}},
      {"Ins", {kIns, true}},      {"Del", {kDel, true}},
  };
  return keys;
}

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The item a name between "<" and ">" stands for, if any.
std::optional<ScriptItem> NamedItem(const std::string& name, bool inPass = false) {
  ScriptItem item;
  if (name == "Dump" || name.rfind("Dump:", 0) == 0) {
    item.kind = ScriptItem::kDump;
    item.label = name.size() > 5 ? name.substr(5) : "";
    return item;
  }
  auto found = NamedKeys().find(name);
  if (found != NamedKeys().end()) {
    item.key = found->second;
    return item;
  }
  if (name.size() == 3 && name[0] == 'x' && HexDigit(name[1]) >= 0 && HexDigit(name[2]) >= 0) {
    item.key = {static_cast<uint8_t>(HexDigit(name[1]) * 16 + HexDigit(name[2])), false};
    return item;
  }
  // In a pass item a plain character stands for itself.
  if (inPass && name.size() == 1) {
    item.key = {static_cast<uint8_t>(name[0]), false};
    return item;
  }
  // <Pass:N:what>
  constexpr std::string_view kPass = "Pass:";
  if (!inPass && name.rfind(kPass, 0) == 0) {
    size_t pos = kPass.size();
    int percent = 0;
    const size_t digits = pos;
    while (pos < name.size() && name[pos] >= '0' && name[pos] <= '9' && pos - digits < 3) {
      percent = percent * 10 + (name[pos++] - '0');
    }
    if (pos == digits || percent > 100 || pos >= name.size() || name[pos] != ':') {
      return std::nullopt;
    }
    std::optional<ScriptItem> what = NamedItem(name.substr(pos + 1), true);
    if (!what) return std::nullopt;
    what->passPercent = percent;
    return what;
  }
  return std::nullopt;
}

}  // namespace

ScriptReader::ScriptReader(std::function<int()> nextByte) : nextByte_(std::move(nextByte)) {}

int ScriptReader::Get() {
  // Bytes put back come out last in, first out, so a caller returning several must do it in
  // reverse order.
  if (!pushedBack_.empty()) {
    const int b = pushedBack_.back();
    pushedBack_.pop_back();
    return b;
  }
  return nextByte_();
}

void ScriptReader::Unget(int byte) { pushedBack_.push_back(byte); }

std::optional<ScriptItem> ScriptReader::Next() {
  for (;;) {
    const int b = Get();
    if (b < 0) return std::nullopt;
    if (b == '\n' || b == '\r') continue;
    if (b == '<') {
      // Read a name up to ">"; anything that is not a known name stands for itself.
      std::string name;
      std::vector<int> taken;
      bool closed = false;
      while (name.size() < 40) {
        const int c = Get();
        if (c < 0) break;
        taken.push_back(c);
        if (c == '>') {
          closed = true;
          break;
        }
        if (c == '\n' || c == '<') break;
        name.push_back(static_cast<char>(c));
      }
      if (closed) {
        if (std::optional<ScriptItem> item = NamedItem(name)) return item;
      }
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) Unget(*it);
      ScriptItem item;
      item.key = {'<', false};
      return item;
    }
    if (b >= 0x80) {
      // A UTF-8 character, taken into code page 437 when it has one.
      int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
      char32_t c = static_cast<char32_t>(b & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07));
      bool bad = extra == 0;
      for (int i = 0; i < extra; ++i) {
        const int n = Get();
        if (n < 0 || (n & 0xC0) != 0x80) {
          bad = true;
          if (n >= 0) Unget(n);
          break;
        }
        c = (c << 6) | static_cast<char32_t>(n & 0x3F);
      }
      if (bad) continue;
      const std::optional<uint8_t> ch = records::UnicodeToCp437(c);
      if (!ch) continue;
      ScriptItem item;
      item.key = {*ch, false};
      return item;
    }
    ScriptItem item;
    item.key = {static_cast<uint8_t>(b), false};
    return item;
  }
}

std::vector<ScriptItem> ParseScript(const std::string& script) {
  size_t pos = 0;
  ScriptReader reader([&]() -> int {
    // Without the unsigned cast a byte from 80h up could turn negative, which Next takes for the
    // end of the script.
    return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1;
  });
  std::vector<ScriptItem> items;
  while (auto item = reader.Next()) items.push_back(*item);
  return items;
}

std::string FormatDump(const ScreenBuffer& cells, const std::string& program,
                       const std::string& label) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "=== " + program + " " + label + "\n";
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      records::AppendUtf8(out, records::Cp437ToUnicode(cells[row * kColumns + col].ch));
    }
    out += '\n';
  }
  out += "--- attributes\n";
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t a = cells[row * kColumns + col].attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  out += "=== end\n";
  return out;
}

ScriptedBackend::ScriptedBackend(std::function<int()> nextByte, std::string dumpFile,
                                 std::string program)
    : reader_(std::move(nextByte)), dumpFile_(std::move(dumpFile)), program_(std::move(program)) {}

void ScriptedBackend::Present(const ScreenBuffer&) {}

bool ScriptedBackend::Fill() {
  if (!pending_ && !typedInPass_.empty()) {
    pending_ = typedInPass_.front();
    typedInPass_.erase(typedInPass_.begin());
  }
  while (!pending_) {
    if (ended_) return false;
    const std::optional<ScriptItem> item = reader_.Next();
    if (!item) {
      ended_ = true;
      return false;
    }
    if (item->passPercent >= 0) {
      armed_.push_back(*item);
    } else if (item->kind == ScriptItem::kDump) {
      Dump(Screen(), item->label);
    } else {
      pending_ = item->key;
    }
  }
  return true;
}

bool ScriptedBackend::KeyAvailable() { return Fill(); }

bool ScriptedBackend::WaitForKey(int) {
  if (Fill()) return true;
  // The program waits for a key that will never come: end it so that no test can hang.
  Dump(Screen(), "script ended");
  std::fprintf(stderr, "%s: the key script ran out\n", program_.c_str());
  std::fflush(stderr);
  std::exit(kStatusScriptEnded);
}

KeyEvent ScriptedBackend::ReadKey() {
  // Returns only with pending_ filled, which the dereference below relies on.
  WaitForKey(-1);
  const KeyEvent key = *pending_;
  pending_.reset();
  return key;
}

void ScriptedBackend::BeginPass() {
  passItems_ = std::move(armed_);
  armed_.clear();
}

bool ScriptedBackend::PassCancelAsked(int percent) {
  while (!passItems_.empty() && passItems_.front().passPercent <= percent) {
    const ScriptItem item = passItems_.front();
    passItems_.erase(passItems_.begin());
    if (item.kind == ScriptItem::kDump) {
      Dump(Screen(), item.label);
    } else if (item.key == KeyEvent{kEscape, false}) {
      return true;
    } else {
      typedInPass_.push_back(item.key);
    }
  }
  return false;
}

void ScriptedBackend::EndPass() { passItems_.clear(); }

void ScriptedBackend::Finish(const ScreenBuffer& cells) {
  // ended_ is set only when Fill looks for a key and finds none, so a program that finishes right
  // after reading the last key still gets its "end" dump.
  if (!ended_ || pending_) Dump(cells, "end");
}

void ScriptedBackend::Dump(const ScreenBuffer& cells, const std::string& label) {
  if (dumpFile_.empty()) return;
  const std::string text = FormatDump(cells, program_, label.empty() ? "mark" : label);
  // Opened in append mode for each dump, so that successive dumps line up in one file, also across
  // programs that share it.
  const int fd = ::open(dumpFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  size_t done = 0;
  // write may take only part of the text, so the rest is offered again from done on.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::unique_ptr<Backend> MakeStdinScriptedBackend(const std::string& dumpFile,
                                                  const std::string& program) {
  return std::make_unique<ScriptedBackend>(
      []() -> int {
        unsigned char c;
        // End of input and a failed read both give -1, which ScriptReader takes as the end of the
        // script.
        return ::read(0, &c, 1) == 1 ? c : -1;
      },
      dumpFile, program);
}

}  // namespace kit
