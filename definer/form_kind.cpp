#include "definer/form_kind.h"

#include <cstdio>

#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/layout.h"
#include "kit/screen.h"

namespace definer {

namespace attr = kit::attr;
namespace box = kit::box;

namespace {

// What the editor draws for every kind: the frame's lines (those under the panel that differ by
// kind come from the kind's layout) and the labels of the panel and of the windows' headings.
const kit::Layout kEditorLayout = {
    .lines = {kit::Across(
                  2, 1, 78, box::kAcross,
                  {{0, box::kDoubleTeeRight}, {79, box::kDoubleTeeLeft}, {21, box::kCross}}),
              kit::Down(21, 1, 21, box::kDown, {{12, box::kTeeRight}, {14, box::kTeeRight}}),
              ColumnLine(42), ColumnLine(58)},
    .labels = {{3, 42, attr::kText, "Name : "},
               {10, 37, attr::kText, "Files used"},
               {13, 22, attr::kLabel1, "File name"},
               {13, 43, attr::kLabel2, "Fields "},
               {13, 59, attr::kLabel3, "Size"}},
};

}  // namespace

void PaintFormScreen(const FormKind& form) {
  kit::FillArea(kit::kWorkArea, ' ');
  kit::PaintLayout({&kEditorLayout, &form.Layout().screen});
}

kit::Line HeadingRule(int row, int right) {
  if (right < 78) return kit::Across(row, 22, right, box::kAcross);
  return kit::Across(row, 22, right, box::kAcross, {{79, box::kDoubleTeeLeft}});
}

kit::Line ColumnLine(int col) {
  return kit::Down(col, 13, 21, box::kDown, {{12, box::kTeeDown}, {14, box::kCross}});
}

std::string Digits(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, n);
  // Digits(1234, 3) gives "123": the leading digits stay and the column keeps its width.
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
  // A field of 0 means none chosen; the row is then left as it stands.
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
