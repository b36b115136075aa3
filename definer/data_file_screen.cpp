#include "definer/data_file_screen.h"

#include "definer/data_file_fields.h"
#include "kit/attributes.h"
#include "kit/box_chars.h"
#include "kit/layout.h"
#include "kit/screen.h"

namespace definer {

namespace attr = kit::attr;
namespace box = kit::box;

namespace {

constexpr int kLastPatternColumn = 78;

// The three columns between their lines, each headed in its own label colour.
const kit::Layout kLayout = {
    .lines = {kit::Down(21, 1, kLastListRow, box::kDown),
              kit::Down(37, 1, kLastListRow, box::kDown),
              kit::Across(2, 1, 78, box::kAcross,
                          {{0, box::kDoubleTeeRight},
                           {79, box::kDoubleTeeLeft},
                           {21, box::kCross},
                           {37, box::kCross}})},
    .labels = {{1, kFileNameColumn, attr::kLabel1, "File name"},
               {1, kFieldNameColumn, attr::kLabel2, "Fields name"},
               {1, kPatternColumn, attr::kLabel3, "Fields size and kind"}},
};

}  // namespace

void PaintDataFileLayout() { kit::PaintLayout(kLayout); }

void ShowFileNames(const records::Dictionary& dictionary, int first, int fromRow) {
  int k = first;
  for (int row = fromRow; row <= kLastListRow; ++row, ++k) {
    if (k >= 1 && k <= dictionary.Count()) {
      kit::WriteAt(row, kFileNameColumn, kFileNameWidth, attr::kText, dictionary.Name(k).text());
    } else {
      kit::FillArea({.top = row,
                     .left = kFileNameColumn,
                     .bottom = row,
                     .right = kFileNameColumn + kFileNameWidth - 1},
                    ' ');
    }
  }
}

void BlankFieldColumns() {
  kit::FillArea({.top = kFirstListRow,
                 .left = kFieldNameColumn,
                 .bottom = kLastListRow,
                 .right = kFieldNameColumn + kFieldNameWidth - 1},
                ' ');
  kit::FillArea({.top = kFirstListRow,
                 .left = kPatternColumn,
                 .bottom = kLastListRow,
                 .right = kLastPatternColumn},
                ' ');
}

void ShowFieldRow(int row, const records::DataFileDefinition& def, int i) {
  const records::FieldSlot& slot = def.field(i);
  kit::WriteAt(row, kFieldNameColumn, kFieldNameWidth, attr::kText, slot.name.text());
  kit::WriteAt(row, kPatternColumn, kPatternWidth, attr::kText, SizeAndKindPattern(slot));
}

}  // namespace definer
