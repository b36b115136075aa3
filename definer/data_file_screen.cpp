#include "definer/data_file_screen.h"

#include "definer/data_file_fields.h"
#include "kit/screen.h"

namespace definer {

namespace {

constexpr int kFileNameDivider = 21;
constexpr int kFieldNameDivider = 37;
constexpr int kLineRow = 2;
constexpr int kLastPatternColumn = 78;

}  // namespace

void PaintDataFileLayout() {
  kit::WriteLine(1, kFileNameColumn, 0x1B, "File name");
  kit::WriteLine(1, kFieldNameColumn, 0x1C, "Fields name");
  kit::WriteLine(1, kPatternColumn, 0x1D, "Fields size and kind");

  kit::FillArea(kFileNameDivider, kFileNameDivider, 1, kLastListRow, 0xB3);
  kit::FillArea(kFieldNameDivider, kFieldNameDivider, 1, kLastListRow, 0xB3);
  kit::FillArea(1, 78, kLineRow, kLineRow, 0xC4);
  kit::FillArea(0, 0, kLineRow, kLineRow, 0xC7);
  kit::FillArea(79, 79, kLineRow, kLineRow, 0xB6);
  kit::FillArea(kFileNameDivider, kFileNameDivider, kLineRow, kLineRow, 0xC5);
  kit::FillArea(kFieldNameDivider, kFieldNameDivider, kLineRow, kLineRow, 0xC5);
}

void ShowFileNames(const records::Dictionary& dictionary, int first, int fromRow) {
  int k = first;
  for (int row = fromRow; row <= kLastListRow; ++row, ++k) {
    if (k >= 1 && k <= dictionary.Count()) {
      kit::WriteAt(row, kFileNameColumn, kFileNameWidth, kNormal, dictionary.Name(k).text());
    } else {
      kit::FillArea(kFileNameColumn, kFileNameColumn + kFileNameWidth - 1, row, row, ' ');
    }
  }
}

void BlankFieldColumns() {
  kit::FillArea(kFieldNameColumn, kFieldNameColumn + kFieldNameWidth - 1, kFirstListRow,
                kLastListRow, ' ');
  kit::FillArea(kPatternColumn, kLastPatternColumn, kFirstListRow, kLastListRow, ' ');
}

void ShowFieldRow(int row, const records::DataFileDefinition& def, int i) {
  const records::FieldSlot& slot = def.field(i);
  kit::WriteAt(row, kFieldNameColumn, kFieldNameWidth, kNormal, slot.name.text());
  kit::WriteAt(row, kPatternColumn, kPatternWidth, kNormal, SizeAndKindPattern(slot));
}

}  // namespace definer
