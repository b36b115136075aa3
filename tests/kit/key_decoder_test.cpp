#include "kit/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/keyboard.h"

namespace {

using kit::KeyDecoder;
using kit::KeyEvent;

// The flag keeps a character apart from an extended key whose scan code has the same value, so
// both fields count in the comparisons.
KeyEvent Ch(uint8_t c) { return {c, false}; }
KeyEvent Ext(uint8_t scan) { return {scan, true}; }

// Taking a key removes it from the decoder, so a second call gives just the keys decoded since the
// first. The byte-at-a-time test relies on this.
std::vector<KeyEvent> Drain(KeyDecoder& d) {
  std::vector<KeyEvent> keys;
  while (d.HasKey()) keys.push_back(d.TakeKey());
  return keys;
}

struct Row {
  const char* name;
  // A std::string, not a C string, so that a row can contain a NUL: "a\0b" is built with its
  // length of 3, or it would end after the 'a'.
  std::string bytes;
  std::vector<KeyEvent> keys;  // after the bytes and a time-out
};

const std::vector<Row>& Rows() {
  // clang-format off
  static const std::vector<Row> rows = {
      {"text", "aZ9 ~", {Ch('a'), Ch('Z'), Ch('9'), Ch(' '), Ch('~')}},
      {"CR", "\r", {Ch(13)}},
      {"LF", "\n", {Ch(13)}},
      {"CR LF is one ENTER", "\r\na\r\n\n", {Ch(13), Ch('a'), Ch(13), Ch(13)}},
      {"DEL and BS are backspace", "\x7f\x08", {Ch(8), Ch(8)}},
      {"controls pass", "\t\x01\x1a", {Ch(9), Ch(1), Ch(26)}},
      {"NUL dropped", std::string("a\0b", 3), {Ch('a'), Ch('b')}},
      {"lone ESC", "\x1b", {Ch(27)}},
      {"ESC twice", "\x1b\x1b", {Ch(27), Ch(27)}},
      {"ESC then arrow", "\x1b\x1b[A", {Ch(27), Ext(kit::kUp)}},
      {"arrows normal", "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Ext(kit::kUp), Ext(kit::kDown), Ext(kit::kRight), Ext(kit::kLeft)}},
      {"arrows application", "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Ext(kit::kUp), Ext(kit::kDown), Ext(kit::kRight), Ext(kit::kLeft)}},
      {"arrows with modifiers", "\x1b[1;2A\x1b[1;5B\x1b[1;3C\x1b[a\x1bOd",
       {Ext(kit::kUp), Ext(kit::kDown), Ext(kit::kRight), Ext(kit::kUp), Ext(kit::kLeft)}},
      {"Home", "\x1b[1~\x1b[H\x1bOH\x1b[7~\x1b[1;5H",
       {Ext(kit::kHome), Ext(kit::kHome), Ext(kit::kHome), Ext(kit::kHome), Ext(kit::kHome)}},
      {"End", "\x1b[4~\x1b[F\x1bOF\x1b[8~",
       {Ext(kit::kEnd), Ext(kit::kEnd), Ext(kit::kEnd), Ext(kit::kEnd)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Ext(kit::kIns), Ext(kit::kDel), Ext(kit::kPgUp), Ext(kit::kPgDn)}},
      {"modified editing keys", "\x1b[3;5~\x1b[5$\x1b[6^\x1b[2@",
       {Ext(kit::kDel), Ext(kit::kPgUp), Ext(kit::kPgDn), Ext(kit::kIns)}},
      {"F1 in every dialect", "\x1b[11~\x1bOP\x1b[[A\x1b[1;2P\x1bO2P",
       {Ext(kit::kF1), Ext(kit::kF1), Ext(kit::kF1), Ext(kit::kF1), Ext(kit::kF1)}},
      {"F2 to F4", "\x1bOQ\x1b[13~\x1b[[D",
       {Ext(kit::kF2), Ext(kit::kF3), Ext(kit::kF4)}},
      {"F5 to F10", "\x1b[15~\x1b[[E\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(kit::kF5), Ext(kit::kF5), Ext(kit::kF6), Ext(kit::kF7), Ext(kit::kF8),
        Ext(kit::kF9), Ext(kit::kF10)}},
      {"F9 with Shift", "\x1b[20;2~", {Ext(kit::kF9)}},
      {"keypad application mode", "\x1bOM\x1bOq\x1bOk\x1bOn", {Ch(13), Ch('1'), Ch('+'), Ch('.')}},
      {"unknown sequences dropped whole", "a\x1b[24~\x1b[?1;2c\x1b[200~\x1b[5Ab",
       {Ch('a'), Ch('b')}},
      // The system has no Alt chords: Esc and a key typed at once are both kept.
      {"Esc then a key at once", "\x1bxy", {Ch(27), Ch('x'), Ch('y')}},
      {"Esc then Enter at once", "\x1b\r", {Ch(27), Ch(13)}},
      {"Esc then UTF-8 at once", "\x1b\xc3\xa9", {Ch(27), Ch(0x82)}},
      {"Esc then a key then Esc", "\033A\x1b", {Ch(27), Ch('A'), Ch(27)}},
      {"Esc then O then a key", "\x1bOZ\x1bO\r", {Ch(27), Ch('O'), Ch('Z'), Ch(27), Ch('O'), Ch(13)}},
      {"Esc then [ then Enter", "\x1b[\r", {Ch(27), Ch('['), Ch(13)}},
      {"Esc then O at time-out", "\x1bO", {Ch(27), Ch('O')}},
      {"sequence broken by a control", "\x1b[1\ra", {Ch(13), Ch('a')}},
      {"overlong sequence dropped", "\x1b[" + std::string(100, '1') + "~z", {Ch('z')}},
      {"incomplete sequence dropped at time-out", "\x1b[1;5", {}},
      {"UTF-8 into code page 437", "\xc3\xa9\xc3\x9c\xc2\xbd\xce\xb2\xe2\x95\x90",
       {Ch(0x82), Ch(0x9A), Ch(0xAB), Ch(0xE1), Ch(0xCD)}},
      {"UTF-8 without a code page 437 character", "a\xe2\x82\xac\xf0\x9f\x98\x80z",
       {Ch('a'), Ch('z')}},
      {"control glyphs typed are no controls", "\xe2\x86\x90\xe2\x99\xaa\xe2\x97\x98",
       {}},  // arrow, note, inverse bullet: would read as ESC, ENTER, backspace
      {"broken UTF-8", "\xc3z\x80\xff\xe2\x95y\xc0\xafx", {Ch('z'), Ch('y'), Ch('x')}},
      {"surrogate in UTF-8", "\xed\xa0\x80q", {Ch('q')}},
      {"incomplete UTF-8 at time-out", "\xe2\x95", {}},
  };
  // clang-format on
  return rows;
}

TEST(KeyDecoder, TableOfSequences) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    KeyDecoder d;
    d.Feed(row.bytes);
    // Without this, a lone ESC would stay held. The time-out turns it into key 27, keeps ESC and
    // 'O' as two keys, and drops a longer unfinished sequence such as "\x1b[1;5".
    d.Flush();
    EXPECT_EQ(Drain(d), row.keys);
    // Dropped bytes must leave nothing behind either, or they would join the next input.
    EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kNothing);
  }
}

// Bytes arrive in whatever pieces the terminal and the line cut them into.
TEST(KeyDecoder, ByteAtATimeGivesTheSameKeys) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    KeyDecoder d;
    std::vector<KeyEvent> keys;
    for (char b : row.bytes) {
      d.Feed(static_cast<uint8_t>(b));
      for (const KeyEvent& k : Drain(d)) keys.push_back(k);
    }
    // Flushed once, after the last byte. A flush inside the loop would be a time-out after each
    // byte and would break "\x1b[A" into ESC, '[' and 'A' in place of the Up arrow.
    d.Flush();
    for (const KeyEvent& k : Drain(d)) keys.push_back(k);
    EXPECT_EQ(keys, row.keys);
  }
}

TEST(KeyDecoder, WaitsWhileASequenceMayGoOn) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kLoneEscape);
  d.Feed("[");
  EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kSequence);
  d.Feed("2");
  EXPECT_FALSE(d.HasKey());
  d.Feed("0~");
  EXPECT_EQ(Drain(d), std::vector<KeyEvent>{Ext(kit::kF9)});
  EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kNothing);

  d.Feed("\xe2");
  EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kSequence);
  d.Feed("\x95\x94");
  EXPECT_EQ(Drain(d), std::vector<KeyEvent>{Ch(0xC9)});
}

TEST(KeyDecoder, ClearDropsHeldAndDecodedKeys) {
  KeyDecoder d;
  // Leaves both kinds of state to clear: the decoded keys 'a' and 'b', and the held start of a
  // sequence.
  d.Feed("ab\x1b[");
  d.Clear();
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.Holding(), KeyDecoder::Hold::kNothing);
  // If the "\x1b[" had survived Clear, this 'A' would complete it and come out as the Up arrow.
  d.Feed("A");
  EXPECT_EQ(Drain(d), std::vector<KeyEvent>{Ch('A')});
}

}  // namespace
