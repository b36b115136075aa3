#include "runner/file_maintenance.h"

#include <algorithm>
#include <string>

#include "records/text.h"

namespace runner {

namespace {

bool EndStage(kit::Pass* pass) {
  if (pass != nullptr) pass->NextStage();
  return true;
}

}  // namespace

bool SortByKeys(WorkSet& work, const records::DataFileDefinition& def, int first, int second,
                kit::Pass* pass) {
  // A field number of 0 is no field, a key that sorts nothing.
  return SortWork(work.Records(), SortKeyOf(def, first), SortKeyOf(def, second), work.order,
                  pass) &&
         EndStage(pass);
}

void ClearWork(WorkSet& work, const std::vector<WorkingField>& fields, kit::Pass* pass) {
  work.ChangeAsPutBack([fields](records::DataRecord& rec) { ClearFields(rec, fields); });
  EndStage(pass);
}

bool AddToFile(records::DataFile& to, const WorkSet& work, const std::vector<WorkingField>& fields,
               kit::Pass* pass) {
  auto replacement = records::ContentsReplacement::Begin(to.Name());
  if (!replacement) return false;
  const size_t steps = static_cast<size_t>(to.Count()) + work.Size();
  replacement->Expect(steps);
  records::DataFileReader reader(to);
  size_t step = 0;
  while (auto rec = reader.Next()) {
    if (!replacement->Append(*rec) || !kit::PassAt(pass, ++step, steps)) return false;
  }
  if (reader.Failed()) return false;
  const records::RecordArray all = work.Records();
  // The records taken are read in file order, with gaps: asked for early.
  constexpr size_t kAhead = 16;
  const std::vector<uint32_t>& shown = work.order.shown;
  for (size_t k = 0; k < shown.size(); ++k) {
    if (!kit::PassAt(pass, ++step, steps)) return false;
    if (k + kAhead < shown.size()) all.Prefetch(shown[k + kAhead]);
    const uint32_t i = shown[k];
    if (records::IsDeleted(all[i])) continue;
    if (!replacement->Append(MappedRecord(all[i], fields))) return false;
  }
  if (pass != nullptr) pass->Commit();
  return replacement->Commit() && to.Reopen() && EndStage(pass);
}

CompressOutcome CompressWork(const WorkSet& work, const CompressKey& key,
                             const std::vector<WorkingField>& fields, kit::Pass* pass) {
  return Compress(work.Records(), work.order.shown, key, fields, pass);
}

std::string TotalTooLargeMessage(const records::DataFileDefinition& def, int field) {
  return "TOTAL " + std::string(records::TrimBlanks(def.field(field).name.text())) +
         " TOO LARGE, FILE KEPT  ";
}

bool PutBackCompressed(records::DataFile& data, const WorkSet& work, const CompressOutcome& out,
                       kit::Pass* pass) {
  auto replacement = records::ContentsReplacement::Begin(data.Name());
  if (!replacement) return false;
  replacement->Expect(out.kept.size());
  // The leaders that stand side by side in the image and took nothing are written from where
  // they lie, a run at a time; the records they took are never read again.
  const records::RecordArray all = work.Records();
  uint32_t first = 0;
  size_t count = 0;
  auto run = [&] {
    const bool ok = count == 0 || replacement->AppendInPlace(all[first].data(), count);
    count = 0;
    return ok;
  };
  // The leaders are read again, in file order: asked for early, across the pages that the
  // processor does not read ahead into.
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < out.kept.size(); ++k) {
    if (!kit::PassAt(pass, k, out.kept.size())) return false;
    if (k + kAhead < out.kept.size()) all.Prefetch(out.kept[k + kAhead]);
    const uint32_t i = out.kept[k];
    if (out.changedAt[k] != kUnchanged) {
      if (!run() || !replacement->Append(out.At(all, k))) return false;
    } else if (count > 0 && i == first + count) {
      ++count;
    } else {
      if (!run()) return false;
      first = i;
      count = 1;
    }
  }
  if (!run()) return false;
  if (pass != nullptr) pass->Commit();
  return replacement->Commit() && data.Reopen();
}

}  // namespace runner
