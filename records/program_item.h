// PLACEHOLDER until the program file module lands: the item of a program.
#pragma once

#include <array>
#include <cstdint>

namespace records {

struct ProgramItem {
  int16_t kind = 0;  // 3 screen, 4 report, 5 chart, 6 maintenance, 0 empty line
  int16_t definition = 0;
  int16_t fileIndex = 0;
  int16_t secondFile = 0;
  int16_t operation = 0;
  int16_t reserved = 0;
  int16_t firstSort = 0;
  int16_t secondSort = 0;
  std::array<int16_t, 100> settings{};
  bool operator==(const ProgramItem&) const = default;
};

}  // namespace records
