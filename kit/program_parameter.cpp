#include "kit/program_parameter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "kit/chain.h"

namespace kit {

std::optional<int16_t> ParseParameter(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                     text[end - 1] == '\n')) {
    --end;
  }
  if (i == end) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  long value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return std::nullopt;
  }
  return static_cast<int16_t>(negative ? -value : value);
}

int16_t ReadPar1(int argc, char** argv) {
  std::string text;
  if (argc > 1) {
    text = argv[1];
  } else {
    // Asked on the console before anything else; read byte by byte so that nothing after the
    // line is taken from standard input (a key script goes on with the program).
    std::fputs("PAR1: ", stdout);
    std::fflush(stdout);
    char c;
    while (text.size() < 127 && ::read(0, &c, 1) == 1 && c != '\n') text.push_back(c);
  }
  const std::optional<int16_t> value = ParseParameter(text);
  if (!value) {
    // The text goes back to the terminal: no control byte of it may act there.
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    std::fprintf(stderr, "PAR1 must be a whole number from -32767 to 32767, not \"%s\".\n",
                 text.c_str());
    std::exit(kStatusUsage);
  }
  return *value;
}

}  // namespace kit
