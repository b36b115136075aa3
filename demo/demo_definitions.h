// The demo application: what a small trading business keeps in the system. Two data files,
//
//   CLIENTS   CLIENT N6, NAME A24, CITY A14, PHONE A14, SINCE D, CREDIT LIMIT N6.2
//   INVOICES  INVOICE N7, CLIENT N6, DATE D, ITEM A16, QTY N4, PRICE N5.2, AMOUNT N7.2, PAID A4
//
// (each field at least as wide as its name, since a LINE report heads a column with the name
// cut to the field's width)
//
// a form screen and a line screen on each (the invoice form computes AMOUNT as QTY * PRICE), a
// LINE report of the invoices selected by date and client, sorted by client and date, with
// totals, a FORM report printing a card per client, a chart of the invoice amounts by date, and
// three programs:
//
//   CLIENTS   the client form (update/add), then the client list (update)
//   INVOICES  the invoice form (update/add), the invoices by date (inquiry), a review of them all
//   MONTHEND  invoices sorted by date and number, clients by name, the invoice list, the client
//             cards, the chart
//
// Names and texts are stored as the designers store them: blank-padded to their full width.
// Definitions are referred to by record number, as LVPROG's editor holds them: data files
// 1 CLIENTS and 2 INVOICES; screens 1..4; reports 1..2; chart 1.
#pragma once

#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/program_item.h"
#include "records/program_record.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"

namespace demo {

// Field numbers.
namespace clients {
constexpr int kClient = 1, kName = 2, kCity = 3, kPhone = 4, kSince = 5, kCreditLimit = 6;
}
namespace invoices {
constexpr int kInvoice = 1, kClient = 2, kDate = 3, kItem = 4, kQuantity = 5, kPrice = 6,
              kAmount = 7, kPaid = 8;
}

constexpr const char* kCompanyName = "HARBOR & HILL TRADING";

// File numbers are 0: they are taken from SLORVEN's counter when the definitions are written.
records::DataFileDefinition ClientsFile();
records::DataFileDefinition InvoicesFile();

std::vector<records::ScreenDefinition> Screens();
std::vector<records::ReportDefinition> Reports();
std::vector<records::ChartDefinition> Charts();

struct Program {
  records::ProgramRecord record;
  std::vector<records::ProgramItem> items;
};
std::vector<Program> Programs();

// A text blank-padded (or cut) to width.
std::string Padded(const std::string& text, size_t width);

}  // namespace demo
