// SelectRecords and ListBack, the two ends of an item that works on a part of its data file:
// the records the user selects are taken as the item's work records (WK1), and at the end of a
// line screen or a maintenance operation they are put back after the records not taken.
//
// The work records are an image of the data file (records/data_file_image.h) and the order of
// the selected records in it: nothing is copied and the data file itself is not touched when
// the records are taken. So the file on disk holds every one of its records while the item
// works; ListBack writes its new version whole, by one atomic replacement (write_back.h).
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "kit/pass.h"
#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "records/data_file_image.h"
#include "runner/selection.h"
#include "runner/sort_work.h"
#include "runner/write_back.h"

namespace runner {

class WorkSet {
 public:
  // The records of the file that the selection takes, in file order, in order.shown; the
  // taking is a stage of the pass, if any. Nothing when the file could not be read or the pass
  // was cancelled.
  static std::optional<WorkSet> Take(const records::DataFile& data, const Selection& selection,
                                     kit::Pass* pass = nullptr);

  // order.shown: the records to show, print or process, as indices into Records() (record i
  // is record i + 1 of the data file as it was taken); SortWork reorders it and moves records
  // whose key is all FEh to order.leftOut. Every index of the order is put back by ListBack.
  WorkOrder order;

  size_t Size() const { return order.shown.size(); }
  records::RecordArray Records() const { return image_.Records(); }
  const records::DataFileImage& Image() const { return image_; }
  // Record k of the work records (k from 0, in the order shown).
  records::RecordView operator[](size_t k) const { return image_[order.shown[k]]; }

  // Changes a record in the work records only: the data file gets it when it is put back.
  void Change(size_t index, records::RecordView rec);
  // A change that every record of order.shown takes as it is put back, not here: the records
  // read here stay as they were taken. A change of most records of a large file would otherwise
  // copy nearly every page of its image.
  void ChangeAsPutBack(RecordChange change);
  // Changes a record here and in the data file at once (rewritten in place, flushed), so that a
  // kill loses nothing the user entered. False when the file could not be written: nothing
  // changed.
  bool ChangeInFile(records::DataFile& data, size_t index, records::RecordView rec);

  // True when putting the work records back changes the file: they were changed (Change), or
  // the file holds deleted records, or the records taken are not the file's last ones in order.
  bool PutBackChangesFile() const;
  // True when records were changed here that the file does not hold (Change).
  bool HoldsChanges() const { return changed_; }
  const RecordChange& PutBackChange() const { return putBackChange_; }

 private:
  explicit WorkSet(records::DataFileImage image) : image_(std::move(image)) {}

  records::DataFileImage image_;
  bool changed_ = false;  // changed here and not in the file
  RecordChange putBackChange_;
};

// SelectRecords(count, fields): the ranges asked on the screen (selection_screen.h), then the
// records they select taken from the data file, in the first stage of a pass of the stages
// given (pass.h). Nothing when the user abandoned with ESC, or when the records could not be
// taken or the user cancelled the taking (the user was told). The selection asked is handed
// back too, since a report prints its ranges, and the pass, for the item's later stages.
struct SelectedRecords {
  Selection selection;
  WorkSet work;
  std::unique_ptr<kit::Pass> pass;
};
std::optional<SelectedRecords> SelectRecords(const records::DataFileDefinition& def,
                                             const records::DataFile& data, int count,
                                             const std::array<int, kMaxCriteria>& fields,
                                             std::initializer_list<int> stages = {1});

// The records of the file that the selection takes, without asking (the whole file of a sort),
// as a stage of the pass if any (with none, under the wait line). Nothing when they could not
// be taken or the pass was cancelled (the user was told).
std::optional<WorkSet> TakeRecords(const records::DataFile& data, const Selection& selection,
                                   kit::Pass* pass = nullptr);

// ListBack: the data file becomes the records not taken, in their old order, followed by the
// work records in order.AllRecords() with the change made as they are put back; deleted records
// of either part are dropped. Written (with the wait line shown) only when that changes the
// file. False when it could not be written: the user was told ("D1000 CANNOT BE WRITTEN  ") and
// the file holds its old contents, all of them. Records that were only looked at are put back
// only to keep the file's order: a file that this user may not write is then left as it is, in
// silence, since nothing of the user's is lost. The writing is the last stage of the pass given,
// or a pass of its own; when the user cancels it the file is as it was, and the user is told
// (kCancelled).
bool ListBack(records::DataFile& data, const WorkSet& work, kit::Pass* pass = nullptr);

// Whether this user may write the data file of that name whole (records::MayReplace); when not,
// the user is told ("D1000 CANNOT BE WRITTEN  "). Asked before an operation that rewrites the
// file starts, so that it changes nothing and nothing is done for nothing.
bool MayRewrite(const std::string& name);

// What the user is told of a pass over a data file cancelled before it changed anything.
extern const char kCancelled[];  // "CANCELLED - FILE NOT CHANGED  "

// What a pass that failed tells: kCancelled when the user cancelled it, otherwise what could not
// be done ("D1000 CANNOT BE WRITTEN  ").
std::string FailureMessage(const kit::Pass* pass, const std::string& cannot);

// The messages of a data file that cannot be used.
std::string CannotBeWritten(const std::string& name);        // "D1000 CANNOT BE WRITTEN  "
std::string CannotBeWritten(const records::DataFile& data);  // of its name
std::string CannotBeRead(const records::DataFile& data);     // "D1000 CANNOT BE READ  "
std::string CannotBeOpened(const std::string& dataName);     // "D1000 CANNOT BE OPENED  "

}  // namespace runner
