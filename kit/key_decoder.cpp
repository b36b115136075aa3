#include "kit/key_decoder.h"

#include <optional>

#include "kit/key_codes.h"
#include "records/cp437.h"

namespace kit {
namespace {

constexpr uint8_t kEsc = 0x1B;

// Longest sequence kept; a longer one is garbage and is dropped when its final byte comes.
constexpr size_t kMaxSequence = 32;

struct Sequence {
  const char* bytes;  // as sent, after the modifiers were taken out (see Normalize)
  uint8_t code;
  bool extended;
};

// Every key sequence we understand. Several terminals send different bytes for one key.
// clang-format off
constexpr Sequence kSequences[] = {
    // Cursor keys: normal mode, application mode, rxvt with Shift (lower case) and Ctrl.
    {"\x1b[A", kUp, true}, {"\x1bOA", kUp, true}, {"\x1b[a", kUp, true}, {"\x1bOa", kUp, true},
    {"\x1b[B", kDown, true}, {"\x1bOB", kDown, true}, {"\x1b[b", kDown, true},
    {"\x1bOb", kDown, true},
    {"\x1b[C", kRight, true}, {"\x1bOC", kRight, true}, {"\x1b[c", kRight, true},
    {"\x1bOc", kRight, true},
    {"\x1b[D", kLeft, true}, {"\x1bOD", kLeft, true}, {"\x1b[d", kLeft, true},
    {"\x1bOd", kLeft, true},
    // Home and End: vt220 style (tmux, screen, Linux console), xterm, rxvt.
    {"\x1b[1~", kHome, true}, {"\x1b[H", kHome, true}, {"\x1bOH", kHome, true},
    {"\x1b[7~", kHome, true},
    {"\x1b[4~", kEnd, true}, {"\x1b[F", kEnd, true}, {"\x1bOF", kEnd, true},
    {"\x1b[8~", kEnd, true},
    {"\x1b[2~", kIns, true}, {"\x1b[3~", kDel, true},
    {"\x1b[5~", kPgUp, true}, {"\x1b[6~", kPgDn, true},
    // F1 to F5: vt220 and rxvt, xterm (SS3, and CSI when modified), the Linux console.
    {"\x1b[11~", kF1, true}, {"\x1bOP", kF1, true}, {"\x1b[P", kF1, true},
    {"\x1b[[A", kF1, true},
    {"\x1b[12~", kF2, true}, {"\x1bOQ", kF2, true}, {"\x1b[Q", kF2, true},
    {"\x1b[[B", kF2, true},
    {"\x1b[13~", kF3, true}, {"\x1bOR", kF3, true}, {"\x1b[R", kF3, true},
    {"\x1b[[C", kF3, true},
    {"\x1b[14~", kF4, true}, {"\x1bOS", kF4, true}, {"\x1b[S", kF4, true},
    {"\x1b[[D", kF4, true},
    {"\x1b[15~", kF5, true}, {"\x1b[[E", kF5, true},
    {"\x1b[17~", kF6, true}, {"\x1b[18~", kF7, true}, {"\x1b[19~", kF8, true},
    {"\x1b[20~", kF9, true}, {"\x1b[21~", kF10, true},
    // Shift-Tab: the plain Tab.
    {"\x1b[Z", 9, false},
    // The keypad in application mode gives its characters.
    {"\x1bOM", kEnter, false}, {"\x1bOj", '*', false}, {"\x1bOk", '+', false},
    {"\x1bOl", ',', false}, {"\x1bOm", '-', false}, {"\x1bOn", '.', false},
    {"\x1bOo", '/', false}, {"\x1bOX", '=', false},
    {"\x1bOp", '0', false}, {"\x1bOq", '1', false}, {"\x1bOr", '2', false},
    {"\x1bOs", '3', false}, {"\x1bOt", '4', false}, {"\x1bOu", '5', false},
    {"\x1bOv", '6', false}, {"\x1bOw", '7', false}, {"\x1bOx", '8', false},
    {"\x1bOy", '9', false},
};
// clang-format on

bool IsParameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Takes the modifiers out of a complete sequence so the table needs the plain form only:
// xterm's ESC[1;5A and ESC[3;2~ and ESCO2P, rxvt's ESC[3$ ESC[3^ ESC[3@ (Shift, Ctrl, both).
std::string Normalize(const std::string& seq) {
  if (seq.size() < 3) return seq;
  const char final = seq.back();
  std::string params = seq.substr(2, seq.size() - 3);
  if (const size_t semi = params.find(';'); semi != std::string::npos) params.resize(semi);
  std::string out = seq.substr(0, 2);
  char last = final;
  if (final == '$' || final == '^' || final == '@') last = '~';
  if (last == '~') {
    out += params;
  } else if (seq[1] == 'O') {
    // ESCO2P: a modifier digit without a key number.
  } else if (params != "1") {
    out += params;  // ESC[1;2P is modified F1, but ESC[2P would be something else
  }
  out += last;
  return out;
}

const Sequence* Lookup(const std::string& seq) {
  const std::string plain = Normalize(seq);
  for (const Sequence& s : kSequences) {
    if (plain == s.bytes) return &s;
  }
  return nullptr;
}

// The code point of a complete UTF-8 character; nothing for an invalid or overlong one.
std::optional<char32_t> DecodeUtf8(const std::string& bytes) {
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  char32_t c = 0;
  if (b0 < 0xE0) {
    c = b0 & 0x1F;
  } else if (b0 < 0xF0) {
    c = b0 & 0x0F;
  } else {
    c = b0 & 0x07;
  }
  for (size_t i = 1; i < bytes.size(); ++i) c = (c << 6) | (static_cast<uint8_t>(bytes[i]) & 0x3F);
  const size_t n = bytes.size();
  if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000)) return {};
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {};
  return c;
}

size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char b : bytes) Feed(static_cast<uint8_t>(b));
}

void KeyDecoder::Feed(uint8_t byte) {
  if (pending_.empty()) {
    Start(byte);
  } else if (static_cast<uint8_t>(pending_[0]) == kEsc) {
    ContinueEscape(byte);
  } else {
    ContinueUtf8(byte);
  }
}

void KeyDecoder::Start(uint8_t byte) {
  const bool wasCr = afterCr_;
  afterCr_ = false;
  if (byte == kEsc) {
    pending_.assign(1, static_cast<char>(byte));
  } else if (byte == '\r') {
    Emit(kEnter);
    afterCr_ = true;
  } else if (byte == '\n') {
    if (!wasCr) Emit(kEnter);
  } else if (byte == 0x7F || byte == 0x08) {
    Emit(kBackspace);
  } else if (byte == 0) {
    // Ctrl-Space: a zero would read as the start of an extended key.
  } else if (byte < 0x80) {
    Emit(byte);
  } else if (Utf8Length(byte) > 0) {
    pending_.assign(1, static_cast<char>(byte));
  }
  // Anything else is a stray UTF-8 continuation or an impossible byte: dropped.
}

void KeyDecoder::ContinueEscape(uint8_t byte) {
  if (pending_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      pending_.push_back(static_cast<char>(byte));
    } else if (byte == kEsc) {
      Emit(kEscape);  // Esc pressed twice; the second may still start a sequence
    } else {
      // Esc and a key typed at once (typed ahead, pasted, a slow line): the system has no Alt
      // chords, so they are the two keys.
      pending_.clear();
      Emit(kEscape);
      Start(byte);
    }
    return;
  }
  if (pending_ == "\x1b[" && byte == '[') {
    pending_.push_back(static_cast<char>(byte));  // the Linux console's F1..F5
    return;
  }
  if (pending_ == "\x1b[[") {
    pending_.push_back(static_cast<char>(byte));
    FinishSequence();
    return;
  }
  const bool csi = pending_[1] == '[';
  // rxvt ends modified keys with "$", which is no final byte in the grammar.
  if (IsFinal(byte) || (csi && byte == '$')) {
    if (pending_.size() < kMaxSequence) pending_.push_back(static_cast<char>(byte));
    FinishSequence();
  } else if (IsParameter(byte) || (csi && IsIntermediate(byte))) {
    if (pending_.size() < kMaxSequence - 1) pending_.push_back(static_cast<char>(byte));
  } else {
    // A control or a character where the sequence should go on: the sequence is broken. Esc
    // and "[" or "O" alone were keys typed.
    if (pending_.size() == 2) EmitTyped();
    pending_.clear();
    Start(byte);
  }
}

void KeyDecoder::EmitTyped() {
  Emit(kEscape);
  Emit(static_cast<uint8_t>(pending_[1]));
}

void KeyDecoder::FinishSequence() {
  if (const Sequence* s = Lookup(pending_)) {
    Emit(s->code, s->extended);
  } else if (pending_.size() == 3 && pending_[1] == 'O') {
    // No terminal sends an SS3 key we do not know: Esc, "O" and a key were typed.
    EmitTyped();
    Emit(static_cast<uint8_t>(pending_[2]));
  }
  pending_.clear();
}

void KeyDecoder::ContinueUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    pending_.clear();
    Start(byte);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < Utf8Length(static_cast<uint8_t>(pending_[0]))) return;
  const std::optional<char32_t> c = DecodeUtf8(pending_);
  pending_.clear();
  if (!c) return;
  const std::optional<uint8_t> b = records::UnicodeToCp437(*c);
  // The glyphs of the control range (an arrow, a note) must not turn into ESC or ENTER.
  if (b && *b >= 0x20 && *b != 0x7F) Emit(*b);
}

void KeyDecoder::Flush() {
  if (pending_ == "\x1b") {
    Emit(kEscape);
  } else if (pending_.size() == 2 && static_cast<uint8_t>(pending_[0]) == kEsc) {
    EmitTyped();  // Esc and "[" or "O", and nothing after them
  }
  pending_.clear();
}

KeyDecoder::Hold KeyDecoder::Holding() const {
  if (pending_.empty()) return Hold::kNothing;
  if (pending_ == "\x1b") return Hold::kLoneEscape;
  return Hold::kSequence;
}

KeyEvent KeyDecoder::TakeKey() {
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::TakeEscapeAfter(size_t from) {
  for (size_t i = from; i < keys_.size(); ++i) {
    if (keys_[i] == KeyEvent{kEscape, false}) {
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void KeyDecoder::Clear() {
  pending_.clear();
  keys_.clear();
  afterCr_ = false;
}

void KeyDecoder::Emit(uint8_t code, bool extended) { keys_.push_back({code, extended}); }

}  // namespace kit
