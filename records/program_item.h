// One item of a program: what it does and on which definitions. LVPROG's editor holds 15 of them
// (kind 0 is an empty line, never written); the program file carries them as item lines, and the
// runner keeps them as records of this layout (218 bytes, all 16-bit integers).
//
// In memory the definition number and the file indexes are record numbers of QLORVEN, RLORVEN,
// GLORVEN and FLORVEN; in the program file they are positions among the file's blocks.
#pragma once

#include <array>
#include <cstdint>

#include "records/bytes.h"
#include "records/field_list.h"

namespace records {

constexpr int kMaxProgramItems = 15;
constexpr int kProgramItemLength = 218;

// Item kinds.
constexpr int16_t kEmptyItem = 0;
constexpr int16_t kScreenItem = 3;
constexpr int16_t kReportItem = 4;
constexpr int16_t kChartItem = 5;
constexpr int16_t kMaintenanceItem = 6;

// Transaction types of a screen item.
constexpr int16_t kInquiry = 0;
constexpr int16_t kUpdate = 1;
constexpr int16_t kUpdateAdd = 2;
constexpr int16_t kAddToEof = 3;
constexpr int16_t kFileReview = 4;

// Operations of a maintenance item.
constexpr int16_t kSortFile = 1;
constexpr int16_t kClearData = 2;
constexpr int16_t kAddDataToEof = 3;
constexpr int16_t kCompressData = 4;

// A field's setting in a clear item: the field is blanked (0: it stays).
constexpr int16_t kClearField = 1;

// A field's setting in a compress item: what its value becomes as the records of a group are
// taken together (0: the leader's stays).
constexpr int16_t kGreater = 1;
constexpr int16_t kSmaller = 2;
constexpr int16_t kAddNext = 3;
constexpr int16_t kSubtractNext = 4;

struct ProgramItem {
  int16_t kind = kEmptyItem;
  int16_t definition = 0;  // the screen, report or chart (a maintenance item: its first pick)
  int16_t fileIndex = 0;   // the item's data file (add data to EOF: the file copied from)
  int16_t secondFile = 0;  // add data to EOF only: the file that receives the records
  int16_t operation = 0;   // transaction type or maintenance operation
  int16_t reserved = 0;    // always 0
  int16_t sortField1 = 0;  // field numbers, 0 = none
  int16_t sortField2 = 0;
  std::array<int16_t, 100> settings{};  // per field of the item's file
  int16_t unused = 0;                   // the record's last word

  bool operator==(const ProgramItem&) const = default;
};

template <>
struct RecordLayout<ProgramItem> {
  using R = ProgramItem;
  static constexpr int kLength = kProgramItemLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::kind>(0),        Field<&R::definition>(2),  Field<&R::fileIndex>(4),
      Field<&R::secondFile>(6),  Field<&R::operation>(8),   Field<&R::reserved>(10),
      Field<&R::sortField1>(12), Field<&R::sortField2>(14),
      Field<&R::settings>(16),  // field i at 14 + 2 i
      Field<&R::unused>(216),
  };
};
static_assert(CoversEveryByteOnce<ProgramItem>());

// True for the kinds a program file holds: screen, report, chart and maintenance items.
inline bool IsProgramItemKind(int kind) { return kind >= kScreenItem && kind <= kMaintenanceItem; }

}  // namespace records
