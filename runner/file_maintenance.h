// The passes of the file maintenance operations over an item's work records (select_records.h),
// apart from their screen. Sort and clear leave the work records ready for ListBack; add data to
// EOF and compress write their files here. Every file is written whole, by one atomic
// replacement (a scratch file flushed and renamed over it), so at every moment each file on disk
// holds all its records, old or new.
#pragma once

#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "runner/compress.h"
#include "runner/maintenance_fields.h"
#include "runner/select_records.h"

namespace runner {

// Each pass below is a stage of the item's pass, if any (pass.h), and ends its stage; when the
// user cancels it, it stops (false, or an outcome marked cancelled) and no file is changed.

// Sort: by the first key field and then by the second, so the second is the major order (0 =
// none). Records whose key is all FEh keep their place after the others (sort_work.h).
bool SortByKeys(WorkSet& work, const records::DataFileDefinition& def, int first, int second,
                kit::Pass* pass = nullptr);

// Clear: the fields with setting 1 of every work record; a record left blank is deleted. The
// records are cleared as ListBack puts them back: a stage of no work of its own.
void ClearWork(WorkSet& work, const std::vector<WorkingField>& fields, kit::Pass* pass = nullptr);

// Add data to EOF: the "to" file gains one record per work record, built by MappedRecord, after
// its own records (which stay as they are). Its new version is written whole through a scratch
// file and renamed over it, so it holds its old records or all the new ones, never a part; the
// file is reopened on it. False when it could not be written or was cancelled: the file is as
// it was.
bool AddToFile(records::DataFile& to, const WorkSet& work, const std::vector<WorkingField>& fields,
               kit::Pass* pass = nullptr);

// Compress: each group of the work records becomes its leader (compress.h). The work records
// are not changed: the leaders' new versions are in the outcome. With a sum too large for its
// field the outcome says so (tooSmall) and holds nothing.
CompressOutcome CompressWork(const WorkSet& work, const CompressKey& key,
                             const std::vector<WorkingField>& fields, kit::Pass* pass = nullptr);
// What the user is told of such a compress: "TOTAL AMOUNT TOO LARGE, FILE KEPT  ".
std::string TotalTooLargeMessage(const records::DataFileDefinition& def, int field);

// The data file after a compress, which takes the whole file: the leaders in their order, as
// the outcome has them, and nothing else (the records taken and the deleted ones are dropped),
// written whole through a scratch file renamed over it; the file is reopened on it. False when
// it could not be written or was cancelled: the file holds its old contents.
bool PutBackCompressed(records::DataFile& data, const WorkSet& work, const CompressOutcome& out,
                       kit::Pass* pass = nullptr);

}  // namespace runner
