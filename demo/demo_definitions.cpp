#include "demo/demo_definitions.h"

#include "records/field_kind.h"

namespace demo {
namespace {

// Record numbers count from one and must match the order in which the definitions are written:
// CLIENTS before INVOICES, and the order of the push_back calls in Screens and Reports. Moving a
// definition without changing its number here makes the programs use another one.
constexpr int kClientsRecord = 1;
constexpr int kInvoicesRecord = 2;
constexpr int kClientForm = 1, kClientLines = 2, kInvoiceForm = 3, kInvoiceLines = 4;
constexpr int kInvoiceList = 1, kClientCards = 2;
constexpr int kAmountsChart = 1;

records::FieldSlot Slot(const std::string& name, uint8_t kind, int size, int decimals) {
  records::FieldSlot f;
  f.name = records::LString<15>::of(Padded(name, 15));
  f.kind = kind;
  f.size = static_cast<uint8_t>(size);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

records::FieldSlot Alpha(const std::string& name, int size) {
  return Slot(name, records::kAlphaKind, size, 0);
}

records::FieldSlot Number(const std::string& name, int size, int decimals = 0) {
  return Slot(name, records::kNumberKind, size, decimals);
}

records::FieldSlot Date(const std::string& name) {
  return Slot(name, records::kDateKind, records::kDateSize, 0);
}

// Field number n lands in fields[n - 1], so the order of the list is the numbering. The list must
// not be longer than the definition's field array, since the loop doesn't check. The file number
// is left alone, to be set when the definition is written.
records::DataFileDefinition File(const std::string& name,
                                 const std::vector<records::FieldSlot>& fields) {
  records::DataFileDefinition def = records::NewDataFileDefinition();
  def.name = records::LString<20>::of(Padded(name, 20));
  for (size_t i = 0; i < fields.size(); ++i) def.fields[i] = fields[i];
  return def;
}

records::LString<20> Name20(const std::string& name) {
  return records::LString<20>::of(Padded(name, 20));
}

// Where one field stands; field counts from one, as in the clients and invoices constants, so it
// is lowered by one to index an array.
struct Place {
  int field, column, row;
};

// Fields that places doesn't mention keep the column and row NewScreen gave them. The fields
// enteredBy and helpField are field numbers, not array indexes.
records::ScreenDefinition Screen(const std::string& name, const std::string& file, uint8_t type,
                                 int enteredBy, int helpField, const std::vector<Place>& places) {
  records::ScreenDefinition s = records::NewScreen();
  s.name = Name20(name);
  s.dataFileName = Name20(file);
  s.screenType = type;
  s.enteredBy = static_cast<uint8_t>(enteredBy);
  s.helpField = static_cast<uint8_t>(helpField);
  for (const Place& p : places) {
    s.columns[static_cast<size_t>(p.field - 1)] = static_cast<uint8_t>(p.column);
    s.rows[static_cast<size_t>(p.field - 1)] = static_cast<uint8_t>(p.row);
  }
  return s;
}

// AMOUNT := QTY * PRICE, worked out after every change of either.
void AmountFormula(records::ScreenDefinition& s) {
  // Arrays are indexed from zero but operands hold field numbers from one: the formula for field 7
  // sits at index 6, and its operands are 5 and 6.
  const size_t amount = invoices::kAmount - 1;
  s.operand1[amount] = invoices::kQuantity;
  s.operation[amount] = 3;  // "*"
  s.operand2[amount] = invoices::kPrice;
  s.calculationOrder[amount] = 1;
}

// Padded cuts without warning, so a name must fit 8 characters and a description 40. MONTHEND
// fills its name exactly, and the longest description used here has 39.
records::ProgramRecord ProgramNamed(const std::string& name, const std::string& description) {
  records::ProgramRecord p;
  p.name = records::LString<8>::of(Padded(name, 8));
  p.description = records::LString<40>::of(Padded(description, 40));
  return p;
}

// Both screen and file are record numbers from the constants at the top, not positions in the
// vectors.
records::ProgramItem ScreenItem(int screen, int file, int transaction) {
  records::ProgramItem item;
  item.kind = records::kScreenItem;
  item.definition = static_cast<int16_t>(screen);
  item.fileIndex = static_cast<int16_t>(file);
  item.operation = static_cast<int16_t>(transaction);
  return item;
}

records::ProgramItem ReportItem(int report, int file) {
  records::ProgramItem item;
  item.kind = records::kReportItem;
  item.definition = static_cast<int16_t>(report);
  item.fileIndex = static_cast<int16_t>(file);
  return item;
}

records::ProgramItem ChartItem(int chart, int file) {
  records::ProgramItem item;
  item.kind = records::kChartItem;
  item.definition = static_cast<int16_t>(chart);
  item.fileIndex = static_cast<int16_t>(file);
  return item;
}

// A sort as the item dialogue makes it: the file picked is the definition too; the first field
// chosen is the minor order, the second the major.
records::ProgramItem SortItem(int file, int first, int second) {
  records::ProgramItem item;
  item.kind = records::kMaintenanceItem;
  item.definition = static_cast<int16_t>(file);
  item.fileIndex = static_cast<int16_t>(file);
  item.operation = records::kSortFile;
  // The invoices pass INVOICE first and DATE second, so they are ordered by date and, within one
  // date, by number. The clients pass zero as the second field, which leaves NAME as the only
  // order.
  item.sortField1 = static_cast<int16_t>(first);
  item.sortField2 = static_cast<int16_t>(second);
  return item;
}

}  // namespace

// Cutting comes before filling, so the result has exactly width characters for any input: "QTY" at
// width 5 gains two blanks, and an empty text becomes all blanks.
std::string Padded(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

records::DataFileDefinition ClientsFile() {
  return File("CLIENTS", {Number("CLIENT", 6), Alpha("NAME", 24), Alpha("CITY", 14),
                          Alpha("PHONE", 14), Date("SINCE"), Number("CREDIT LIMIT", 6, 2)});
}

records::DataFileDefinition InvoicesFile() {
  return File("INVOICES",
              {Number("INVOICE", 7), Number("CLIENT", 6), Date("DATE"), Alpha("ITEM", 16),
               Number("QTY", 4), Number("PRICE", 5, 2), Number("AMOUNT", 7, 2), Alpha("PAID", 4)});
}

// The order of the push_back calls gives the screens record numbers 1 to 4, and the formula is
// applied to s[2], the third one pushed. Inserting a screen earlier shifts both.
std::vector<records::ScreenDefinition> Screens() {
  namespace c = clients;
  namespace i = invoices;
  std::vector<records::ScreenDefinition> s;
  // Labels at column 10, the values 16 columns further on.
  s.push_back(Screen("CLIENT FORM", "CLIENTS", records::kScreenForm, c::kClient, c::kName,
                     {{c::kClient, 10, 4},
                      {c::kName, 10, 6},
                      {c::kCity, 10, 8},
                      {c::kPhone, 10, 10},
                      {c::kSince, 10, 12},
                      {c::kCreditLimit, 10, 14}}));
  // All fields share row 4, so each column must clear the field before it: CITY starts at 34 and
  // is 14 wide, ending at 47, and PHONE starts at 49. The credit limit is left off.
  s.push_back(Screen("CLIENT LINES", "CLIENTS", records::kScreenLine, c::kName, c::kName,
                     {{c::kClient, 1, 4},
                      {c::kName, 8, 4},
                      {c::kCity, 34, 4},
                      {c::kPhone, 49, 4},
                      {c::kSince, 64, 4}}));
  s.push_back(Screen("INVOICE FORM", "INVOICES", records::kScreenForm, i::kInvoice, i::kItem,
                     {{i::kInvoice, 10, 3},
                      {i::kClient, 10, 5},
                      {i::kDate, 10, 7},
                      {i::kItem, 10, 9},
                      {i::kQuantity, 10, 11},
                      {i::kPrice, 10, 13},
                      {i::kAmount, 10, 15},
                      {i::kPaid, 10, 17}}));
  // Entered by date rather than by invoice number, which is what lets the INVOICES program browse
  // by date.
  s.push_back(Screen("INVOICE LINES", "INVOICES", records::kScreenLine, i::kDate, i::kItem,
                     {{i::kInvoice, 1, 4},
                      {i::kClient, 9, 4},
                      {i::kDate, 16, 4},
                      {i::kItem, 26, 4},
                      {i::kQuantity, 43, 4},
                      {i::kPrice, 48, 4},
                      {i::kAmount, 57, 4},
                      {i::kPaid, 68, 4}}));
  // The form computes the amount as it is entered; the list only shows it, under its heading
  // (a computed field is never typed, and a line screen heads only the fields that are).
  AmountFormula(s[2]);
  return s;
}

std::vector<records::ReportDefinition> Reports() {
  std::vector<records::ReportDefinition> out;
  {
    using namespace invoices;
    records::ReportDefinition r = records::NewReport();
    r.name = Name20("INVOICE LIST");
    r.heading = records::LString<40>::of(Padded("INVOICES BY CLIENT AND DATE", 40));
    r.dataFileName = Name20("INVOICES");
    // A zero fills a place that holds no field, here the third selection.
    r.selectionFields = {kDate, kClient, 0};
    r.sortFields = {kDate, kClient};  // the second is the major order: by client, then date
    r.listingType = records::kListingLine;
    r.linesPerPage = 50;
    const Place places[] = {{kInvoice, 1, 1},   {kClient, 9, 1}, {kDate, 16, 1},   {kItem, 26, 1},
                            {kQuantity, 44, 1}, {kPrice, 50, 1}, {kAmount, 60, 1}, {kPaid, 72, 1}};
    for (const Place& p : places) {
      r.columns[static_cast<size_t>(p.field - 1)] = static_cast<int16_t>(p.column);
      r.rows[static_cast<size_t>(p.field - 1)] = static_cast<int16_t>(p.row);
    }
    // Totals are switched on by field, again at field number less one; PRICE gets none.
    r.includeTotal[kQuantity - 1] = 1;
    r.includeTotal[kAmount - 1] = 1;
    out.push_back(r);
  }
  {
    using namespace clients;
    records::ReportDefinition r = records::NewReport();
    r.name = Name20("CLIENT CARDS");
    r.heading = records::LString<40>::of(Padded("CLIENT CARDS", 40));
    r.dataFileName = Name20("CLIENTS");
    r.selectionFields = {kCity, 0, 0};
    r.sortFields = {kName, 0};
    r.listingType = records::kListingForm;
    // A blank line, then a line a field, each with its name.
    const Place places[] = {{kName, 1, 1},  {kClient, 1, 2}, {kCity, 1, 3},
                            {kPhone, 1, 4}, {kSince, 1, 5},  {kCreditLimit, 1, 6}};
    // Only the fields listed in places get a position and a printed name, so a field added to
    // CLIENTS must be added there as well to appear on the card.
    for (const Place& p : places) {
      r.columns[static_cast<size_t>(p.field - 1)] = static_cast<int16_t>(p.column);
      r.rows[static_cast<size_t>(p.field - 1)] = static_cast<int16_t>(p.row);
      r.includeName[static_cast<size_t>(p.field - 1)] = 1;
    }
    out.push_back(r);
  }
  return out;
}

// Axes take field numbers, here DATE across and AMOUNT up. This single chart becomes record 1,
// which kAmountsChart refers to.
std::vector<records::ChartDefinition> Charts() {
  records::ChartDefinition c = records::NewChart();
  c.name = Name20("AMOUNTS BY MONTH");
  c.dataFileName = Name20("INVOICES");
  c.heading = records::LString<40>::of(Padded("INVOICE AMOUNTS BY MONTH", 40));
  c.xField = invoices::kDate;
  c.yField = invoices::kAmount;
  return {c};
}

// An item pairs a definition with the data file it works on, and the two must agree: a screen made
// for INVOICES goes with kInvoicesRecord. The invoice form appears twice in one program, first to
// update and add, then to review, so the transaction belongs to the item and not to the screen.
std::vector<Program> Programs() {
  return {
      {ProgramNamed("CLIENTS", "Clients: look up, add, change; the list"),
       {ScreenItem(kClientForm, kClientsRecord, records::kUpdateAdd),
        ScreenItem(kClientLines, kClientsRecord, records::kUpdate)}},
      {ProgramNamed("INVOICES", "Invoices: enter, browse by date, review"),
       {ScreenItem(kInvoiceForm, kInvoicesRecord, records::kUpdateAdd),
        ScreenItem(kInvoiceLines, kInvoicesRecord, records::kInquiry),
        ScreenItem(kInvoiceForm, kInvoicesRecord, records::kFileReview)}},
      {ProgramNamed("MONTHEND", "Month end: sort, list, cards and chart"),
       {SortItem(kInvoicesRecord, invoices::kInvoice, invoices::kDate),
        SortItem(kClientsRecord, clients::kName, 0), ReportItem(kInvoiceList, kInvoicesRecord),
        ReportItem(kClientCards, kClientsRecord), ChartItem(kAmountsChart, kInvoicesRecord)}},
  };
}

}  // namespace demo
