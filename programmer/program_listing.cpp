#include "programmer/program_listing.h"

#include <algorithm>

#include "records/text.h"

namespace programmer {
namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }

class Lister {
 public:
  explicit Lister(const ListedProgram& program) : program_(program) {}

  std::vector<std::string> Run() {
    for (const records::ProgramItem& item : program_.items) List(item);
    return std::move(out_);
  }

 private:
  const records::DataFileDefinition* File(int index) const {
    if (index < 1 || index > static_cast<int>(program_.files.size())) return nullptr;
    return &program_.files[static_cast<size_t>(index - 1)];
  }
  std::string FileName(int index) const {
    const records::DataFileDefinition* file = File(index);
    return file ? std::string(records::TrimTrailingBlanks(file->name.text())) : "";
  }
  // A field name as stored; nothing for no field.
  static std::string FieldName(const records::DataFileDefinition* file, int field) {
    if (!file || field < 1 || field > records::kMaxFields) return "";
    return file->field(field).name.text();
  }
  static const ListedBlock* Block(const std::vector<ListedBlock>& blocks, int number) {
    if (number < 1 || number > static_cast<int>(blocks.size())) return nullptr;
    return &blocks[static_cast<size_t>(number - 1)];
  }
  static std::string BlockName(const ListedBlock* block) {
    return block ? std::string(records::TrimTrailingBlanks(block->name.text())) : "";
  }
  static int BlockField(const ListedBlock* block, size_t k) { return block ? block->fields[k] : 0; }

  void List(const records::ProgramItem& item) {
    const records::DataFileDefinition* file = File(item.fileIndex);
    const std::string fileName = FileName(item.fileIndex);
    const std::string enteredBy = Blanks(24) + " - entered by : ";
    switch (item.kind) {
      case records::kScreenItem: {
        static const char* const kTypes[] = {"inquiry - ", "update - ", "update/add - ",
                                             "add to EOF ", "review - "};
        const ListedBlock* screen = Block(program_.screens, item.definition);
        const bool known =
            item.operation >= records::kInquiry && item.operation <= records::kFileReview;
        const char* type = known ? kTypes[item.operation] : "";
        out_.push_back("SCREEN(" + BlockName(screen) + ") - " + type + "file " + fileName);
        out_.push_back(enteredBy + FieldName(file, BlockField(screen, 0)));
        out_.push_back(Blanks(40));
        break;
      }
      case records::kReportItem: {
        const ListedBlock* report = Block(program_.reports, item.definition);
        out_.push_back("REPORT(" + BlockName(report) + ") - file " + fileName);
        out_.push_back(enteredBy + FieldName(file, BlockField(report, 0)));
        if (BlockField(report, 1) > 0) {
          out_.push_back(Blanks(40) + FieldName(file, BlockField(report, 1)));
        }
        out_.push_back(Blanks(40) + FieldName(file, BlockField(report, 2)));
        break;
      }
      case records::kChartItem: {
        const ListedBlock* chart = Block(program_.charts, item.definition);
        out_.push_back("GRAPH(" + BlockName(chart) + ") - file " + fileName);
        out_.push_back(enteredBy + FieldName(file, BlockField(chart, 0)));
        out_.push_back(Blanks(40));
        break;
      }
      case records::kMaintenanceItem: ListMaintenance(item, file, fileName); break;
      default: break;
    }
  }

  void ListMaintenance(const records::ProgramItem& item, const records::DataFileDefinition* file,
                       const std::string& fileName) {
    const int count = file ? records::FieldCount(*file) : 0;
    auto setting = [&](int i) { return item.settings[static_cast<size_t>(i - 1)]; };
    switch (item.operation) {
      case records::kSortFile:
        out_.push_back("SORT file " + fileName + " by " + FieldName(file, item.sortField1));
        break;
      case records::kClearData: {
        bool every = true;
        for (int i = 1; i <= count; ++i) every = every && setting(i) != 0;
        if (every) {
          out_.push_back("CLEAR file " + fileName + " all fields in record");
        } else {
          out_.push_back("CLEAR file " + fileName + " clear fields in record ");
          for (int i = 1; i <= count; ++i) {
            if (setting(i) > 0) out_.push_back(Blanks(42) + FieldName(file, i));
          }
        }
        out_.push_back(Blanks(42));
        break;
      }
      case records::kAddDataToEof:
        out_.push_back("ADD DATA from file " + fileName + " to EOF " + FileName(item.secondFile));
        out_.push_back(Blanks(36));
        break;
      case records::kCompressData: {
        static const char* const kOperations[] = {
            "", " - replace by greater value", " - replace by smaller value",
            " - add next value to", " - substract next value from"};
        out_.push_back("COMPRESS DATA in file " + fileName);
        for (int i = 1; i <= count; ++i) {
          const int s = setting(i);
          out_.push_back((i == 1 ? Blanks(15) + "fields " : Blanks(22)) + FieldName(file, i) +
                         (s >= 0 && s <= records::kSubtractNext ? kOperations[s] : ""));
        }
        out_.push_back(Blanks(22));
        break;
      }
      default: break;
    }
  }

  const ListedProgram& program_;
  std::vector<std::string> out_;
};

}  // namespace

std::string ListingTitle(const std::string& name, const std::string& description) {
  return "PROGRAM : " + name + " " + description;
}

std::vector<std::string> ProgramListing(const ListedProgram& program) {
  return Lister(program).Run();
}

}  // namespace programmer
