// The records of the demo application: forty clients and some four hundred invoices over the
// two years that end with the month of `today`, made from a fixed seed, so the same day always
// gives the same records. A few invoices are deleted, as screen transactions leave them.
#pragma once

#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace demo {

struct Day {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
};

struct DemoRecords {
  std::vector<records::DataRecord> clients;
  std::vector<records::DataRecord> invoices;
};

DemoRecords MakeDemoRecords(const records::DataFileDefinition& clients,
                            const records::DataFileDefinition& invoices, const Day& today);

}  // namespace demo
