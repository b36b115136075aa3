// The end of an item that took records out of a data file into the work records (line screens,
// sort, clear, add data to EOF, compress): the data file becomes the records that the selection
// did not take, in their old order, followed by the work records in the given order; deleted
// records of either part are dropped.
//
// The data file is never emptied first: the new contents are streamed to a scratch file and
// renamed over it, so until they are complete the file on disk holds every one of its old
// records, and afterwards every record of the new version.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/pass.h"
#include "records/data_file.h"
#include "records/data_file_image.h"
#include "runner/selection.h"
#include "runner/sort_work.h"
#include "runner/work_records.h"

namespace runner {

// The records not taken are found again by the selection, so the data file must not have been
// written since the selection was made (nothing writes it while an item works on its copy).
// The file is reopened on the new contents. False when they could not be written: the file then
// holds its old contents.
bool WriteBack(records::DataFile& file, const Selection& selection, const WorkRecords& work,
               const std::vector<uint32_t>& order);

// A change made to a record as it is written, in the record's copy: the image stays as it is.
using RecordChange = std::function<void(records::DataRecord&)>;

// The same for an item that worked on an image of the data file: the records of the image that
// are not in the order (the ones not taken) keep their old order, then the order's records
// follow, order.shown and then order.leftOut. A record missing from the order is therefore never
// lost: it stays in the first part. A change, when given, is made to each record of order.shown
// as it is written; one that it leaves deleted is dropped. The pass, if any, may cancel it until
// the new contents are complete: false then too, and the file is as it was.
bool WriteBack(records::DataFile& file, const records::DataFileImage& image, const WorkOrder& order,
               const RecordChange& change = {}, kit::Pass* pass = nullptr);

}  // namespace runner
