// make_data_file NAME COUNT FIELD... [--seed N]
// Writes COUNT records of the layout given by the fields (A20, N7.2, D, N9:4, ...) to the data
// file NAME, for example:  make_data_file D1000 1000000 A20 N7.2 D A10 N5
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/data_generator.h"

int main(int argc, char** argv) {
  std::vector<std::string> words;
  uint64_t seed = 1;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      words.push_back(a);
    }
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : -1;
  const auto def = datagen::ParseLayout(words);
  if (argc < 4 || count < 0 || !def) {
    std::fprintf(stderr,
                 "usage: make_data_file NAME COUNT FIELD... [--seed N]\n"
                 "  FIELD: A<size> (1..30), N<size>[.<decimals>] (9 digits in all), D\n"
                 "         N...:<digits> limits the values to that many digits\n"
                 "  the fields together at most 238 characters wide\n");
    return 2;
  }
  if (!datagen::WriteDataFile(argv[1], *def, count, seed, datagen::ValueDigits(words))) {
    std::fprintf(stderr, "make_data_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
