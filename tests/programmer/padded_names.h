// Names padded to their field's width, as the designers store them, for the designer's tests.
#pragma once

#include <string>

#include "records/lstring.h"

namespace testing_support {

using records::LString;

template <int N>
LString<N> Padded(const std::string& text) {
  std::string padded = text;
  padded.resize(N, ' ');
  return LString<N>::of(padded);
}

}  // namespace testing_support
