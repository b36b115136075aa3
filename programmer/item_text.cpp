#include "programmer/item_text.h"

#include "records/text.h"

namespace programmer {
namespace {

std::string NameAt(const std::vector<records::LString<20>>& table, int record) {
  if (record < 1 || record > static_cast<int>(table.size())) return "";
  return std::string(records::TrimTrailingBlanks(table[static_cast<size_t>(record - 1)].text()));
}

std::string Text(const records::ProgramItem& item, const records::NameTables& d) {
  const std::string file = NameAt(d.files, item.fileIndex);
  switch (item.kind) {
    case records::kScreenItem: {
      static const char* const kTypes[] = {"inquiry ", "update ", "update/add ", "add to EOF ",
                                           "review "};
      const char* type = item.operation >= 0 && item.operation <= 4 ? kTypes[item.operation] : "";
      return "SCREEN(" + NameAt(d.screens, item.definition) + ")" + " - " + type;
    }
    case records::kReportItem: return "REPORT(" + NameAt(d.reports, item.definition) + ")";
    case records::kChartItem: return "GRAPH(" + NameAt(d.charts, item.definition) + ")";
    case records::kMaintenanceItem:
      switch (item.operation) {
        case records::kSortFile: return "Sort file(" + file + ")";
        case records::kClearData: return "Clear data in file(" + file + ")";
        case records::kAddDataToEof:
          return "Add (" + file + ") to EOF(" + NameAt(d.files, item.secondFile) + ")";
        case records::kCompressData: return "Compress file(" + file + ")";
        default: return "";
      }
    default: return "";
  }
}

}  // namespace

std::string ItemText(const records::ProgramItem& item, const records::NameTables& names) {
  // Cut at the editor's vertical line, so that two long file names cannot run over it.
  std::string text = Text(item, names).substr(0, kItemLineWidth);
  // "Sort file(STOCK)" has 16 characters and gets 37 blanks, which wipe a longer line drawn in the
  // same row before.
  text.resize(kItemLineWidth, ' ');
  return text;
}

}  // namespace programmer
