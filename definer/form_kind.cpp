#include "definer/form_kind.h"

#include <cstdio>

#include "kit/screen.h"

namespace definer {

std::string Digits(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, n);
  return std::string(text).substr(0, static_cast<size_t>(width));
}

std::string FieldNameText(const records::DataFileDefinition& file, int i) {
  if (i < 1 || i > records::kMaxFields) return "";
  return file.field(i).name.text();
}

std::string TypeText(uint8_t type) {
  return type == 0 ? "TYPE : FORM       " : "TYPE : LINE       ";
}

void ShowChosenField(int row, int attr, uint8_t field, const records::DataFileDefinition& file) {
  if (field >= 1 && field <= records::kMaxFields) {
    kit::WriteAt(row, 49, 15, attr, FieldNameText(file, field));
  }
}

std::optional<records::DataFileDefinition> FindDataFile(const records::Dictionary& dictionary,
                                                        const records::LString<20>& name) {
  const int k = dictionary.FindFile(name);
  if (k == 0) return std::nullopt;
  return dictionary.ReadDefinition(k);
}

}  // namespace definer
