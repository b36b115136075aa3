/*
 * Handles report, screen and chart definitions with one set of functions: a kind supplies the
 * record length and three offsets, and the accessors apply them to raw bytes. OpenDefinitionsFile
 * produces a DefinitionsFile, LoadList sets the boundary between offered and unoffered records,
 * and Rewrite uses that boundary to carry the unoffered ones over. LoadList must therefore run
 * before Rewrite; otherwise the tail starts at 101, and records among the first 100 that are
 * missing from the list are dropped.
 */
#include "records/definitions_file.h"

#include <algorithm>
#include <utility>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"

namespace records {

namespace {

// The three common fields stand where the kind's own field list puts them.
template <class R>
constexpr DefinitionKind KindOf(const char* fileName) {
  // The offsets are looked up at compile time, so a struct whose field list lacks one of the three
  // members does not build.
  return {fileName, RecordLayout<R>::kLength, OffsetOf<&R::name>(), OffsetOf<&R::dataFileName>(),
          OffsetOf<&R::usageCount>()};
}

}  // namespace

const DefinitionKind kReportKind = KindOf<ReportDefinition>("RLORVEN");
const DefinitionKind kScreenKind = KindOf<ScreenDefinition>("QLORVEN");
const DefinitionKind kChartKind = KindOf<ChartDefinition>("GLORVEN");

const DefinitionKind* KindForParameter(int par1) {
  switch (par1) {
    case 1: return &kReportKind;
    case 2: return &kScreenKind;
    case 3: return &kChartKind;
    default: return nullptr;
  }
}

namespace {

// The record padded to the kind's length, so that every offset of the kind lies inside it.
uint8_t* At(const DefinitionKind& kind, Bytes& record, int offset) {
  // Growing may move the bytes, so the pointer is taken afterwards and holds only until the record
  // is next resized.
  if (record.size() < static_cast<size_t>(kind.recordLength))
    record.resize(static_cast<size_t>(kind.recordLength), 0);
  return record.data() + offset;
}

}  // namespace

LString<20> RecordName(const DefinitionKind& kind, ByteView record) {
  // At may have to pad, which a read-only view cannot do, so a copy is padded instead.
  Bytes b(record.begin(), record.end());
  return LString<20>::read(At(kind, b, kind.nameOffset));
}

LString<20> RecordDataFileName(const DefinitionKind& kind, ByteView record) {
  Bytes b(record.begin(), record.end());
  return LString<20>::read(At(kind, b, kind.dataFileNameOffset));
}

int16_t RecordUsageCount(const DefinitionKind& kind, ByteView record) {
  Bytes b(record.begin(), record.end());
  return GetInt16(At(kind, b, kind.usageCountOffset));
}

void SetRecordName(const DefinitionKind& kind, Bytes& record, const LString<20>& name) {
  name.write(At(kind, record, kind.nameOffset));
}

void SetRecordDataFileName(const DefinitionKind& kind, Bytes& record, const LString<20>& name) {
  name.write(At(kind, record, kind.dataFileNameOffset));
}

void SetRecordUsageCount(const DefinitionKind& kind, Bytes& record, int16_t count) {
  PutInt16(At(kind, record, kind.usageCountOffset), count);
}

DefinitionsFile::DefinitionsFile(const DefinitionKind& kind, RecordFile file)
    : kind_(&kind), file_(std::move(file)) {
  tailFirst_ = kMaxDefinitions + 1;
  // Fixed at opening: records appended later lie outside the tail and survive a rewrite only if
  // listed. With 120 records the tail is 101..120; with 5 it is 101..5, so empty.
  tailLast_ = file_.Count();
}

std::optional<DefinitionsFile> OpenDefinitionsFile(const DefinitionKind& kind) {
  auto file = RecordFile::Open(kind.fileName, kind.recordLength, true);
  if (!file) return std::nullopt;
  return DefinitionsFile(kind, std::move(*file));
}

std::optional<int> DefinitionsFile::Append(ByteView record) {
  const int n = Count() + 1;
  if (!Write(n, record)) return std::nullopt;
  return n;
}

std::vector<ListEntry> DefinitionsFile::LoadList() {
  std::vector<ListEntry> list;
  const int count = std::min(Count(), kMaxDefinitions);
  int n = 1;
  // A full pass over 5 records leaves n at 6, past the tail's end; a failed read of record 3
  // leaves n at 3.
  for (; n <= count; ++n) {
    auto record = Read(n);
    if (!record) break;
    list.push_back({RecordName(*kind_, *record), n});
  }
  // A record the list could not offer, and every one after it, is kept by the rewrite as the
  // records beyond the first hundred are: the user never saw them, so never deleted them.
  tailFirst_ = n;
  return list;
}

bool DefinitionsFile::Rewrite(const std::vector<ListEntry>& list) {
  std::vector<int> listed;
  listed.reserve(list.size());
  for (const ListEntry& entry : list) listed.push_back(entry.recordNumber);
  // Sorted separately for the binary search below, because the list's own order decides the output
  // order.
  std::sort(listed.begin(), listed.end());
  int kept = 0;
  const bool ok = RewriteRecords(file_, kWorkFileName, [&](FileReplacement& out) {
    for (const ListEntry& entry : list) {
      auto record = Read(entry.recordNumber);
      if (!record) return false;
      SetRecordName(*kind_, *record, entry.name);
      if (!out.AppendRecord(*record, kind_->recordLength)) return false;
    }
    for (int n = tailFirst_; n <= tailLast_; ++n) {
      // A tail record that is also listed has already been written; skipping it avoids a
      // duplicate.
      if (std::binary_search(listed.begin(), listed.end(), n)) continue;
      auto record = Read(n);
      if (!record || !out.AppendRecord(*record, kind_->recordLength)) return false;
      ++kept;
    }
    return true;
  });
  if (!ok) return false;
  // The records are now renumbered: 3 listed and 20 kept give a tail of 4..23. The caller's
  // entries still carry their old record numbers.
  tailFirst_ = static_cast<int>(list.size()) + 1;
  tailLast_ = static_cast<int>(list.size()) + kept;
  return true;
}

}  // namespace records
