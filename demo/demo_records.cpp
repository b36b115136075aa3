/*
 * Makes the sample records in memory and returns them; nothing is written to disk here. Clients
 * come first, then 24 months of invoices ending with today's month. Both draw from one Random, so
 * adding or removing a draw changes what is made after it. A Writer turns texts and numbers into
 * field text by the definition it was given, and each finished record is copied into the result.
 * The definitions must have their fields in the order of the clients and invoices constants.
 */
#include "demo/demo_records.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "demo/demo_definitions.h"
#include "kit/dates.h"
#include "kit/fixed_point.h"

namespace demo {
namespace {

// Code page 437, as the system keeps its texts: 81h u, 82h e, 84h a, 87h c, 8Ah e grave, 94h o,
// A2h o acute, A4h n tilde.
constexpr const char* kClientNames[] = {
    "Anchor Marine Supply",   "Bayside Bakery",
    "Blue Heron Books",       "Caf\x82 Lumi\x8Are",
    "Cedar & Stone Builders", "Copper Kettle Diner",
    "Dockside Fish Market",   "Eastgate Pharmacy",
    "Fern Hollow Nursery",    "Gull Point Hotel",
    "Harborview Dental",      "Hillcrest School",
    "Iron Gate Antiques",     "Juniper Florists",
    "Keel & Rudder Yachts",   "Lantern Theatre",
    "Lighthouse Caf\x82",     "Maple Row Dairy",
    "Mariner's Tavern",       "M\x81ller Import GmbH",
    "Northwind Sailmakers",   "Oak Ridge Veterinary",
    "Old Mill Brewery",       "Pier 9 Seafood",
    "Quarry Hill Stoneworks", "Riverbend Clinic",
    "Saltmarsh Ceramics",     "Sandpiper Surf Shop",
    "Seagrass Interiors",     "Tidewater Printing",
    "Union Street Deli",      "Vista Optical",
    "Wharf Street Tailors",   "Willow Creek Farm",
    "Windward Travel",        "Yardarm Chandlery",
    "Zephyr Bicycles",        "Castillo Pe\xA4\x61 S.L.",
    "Nordic Design AB",       "Sj\x94strand Fisk",
};
constexpr const char* kCities[] = {
    "Portsmouth",  "Salem",     "Newport", "Bar Harbor", "Gloucester",
    "Mystic",      "Z\x81rich", "K\x94ln", "Malm\x94",   "C\xA2rdoba",
    "Besan\x87on", "Bristol",   "Halifax", "Annapolis",  "Camden",
};

// Prices are whole cents, matching the two decimals of PRICE: 4250 is stored as 42.50.
struct Product {
  const char* name;
  int cents;
};
constexpr Product kProducts[] = {
    {"Rope, 50 m", 4250},       {"Deck paint 5 l", 6890}, {"Brass hinges", 1275},
    {"Canvas, per m", 1540},    {"Oak planks", 3200},     {"Lantern", 2499},
    {"Coffee beans 1kg", 1850}, {"Flour 25 kg", 2975},    {"Glass jars x12", 1120},
    {"Printer paper", 899},     {"Ceramic tiles", 4560},  {"Bicycle chain", 1999},
    {"Sailcloth repair", 8500}, {"Varnish 1 l", 1725},    {"Fishing net", 12900},
    {"Work gloves", 650},
};

// The same everywhere and every run.
class Random {
 public:
  // The state must not be zero, because the shifts and exclusive-ors in Below would then leave it
  // at zero for good. Adding one keeps even a seed of zero usable.
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Gives 0 to n - 1, and n must be above zero. The shift by 33 keeps the top 31 bits of the
  // product, so the value before the remainder is never negative and fits an int.
  int Below(int n) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<int>((state_ * 0x2545F4914F6CDD1Dull >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state_;
};

// Only the last two digits of the year are kept, so 2024 is passed on as 24.
std::string StoredDate(int year, int month, int day) {
  return kit::MakeDate(month, day, year % 100);
}

struct Month {
  int year, month;
};

// Counts months from year zero so that going back crosses years without special cases. From
// February 2024, three back is 24289 - 3 = 24286, which divides into year 2023 and remainder 10,
// so November.
Month MonthsBefore(const Day& today, int back) {
  int m = today.year * 12 + (today.month - 1) - back;
  return {m / 12, m % 12 + 1};
}

int DaysIn(const Month& m) { return kit::MonthLength(m.month, m.year % 100); }

// Fills one record at a time: Begin, then the fields, then Record. It keeps a reference to the
// definition, which must outlive it.
class Writer {
 public:
  explicit Writer(const records::DataFileDefinition& def)
      : def_(def), layout_(records::LayoutOf(def)) {}
  void Begin() { rec_ = records::NewRecord(); }
  void Text(int field, const std::string& text) {
    records::PutFieldText(rec_, layout_(field),
                          Padded(text, static_cast<size_t>(layout_(field).Width())));
  }
  // The value counts units of the field's last decimal: 50000 in a field with two decimals means
  // 500.00, while a field without decimals takes the number itself.
  void Number(int field, int64_t value) {
    const records::FieldSlot& f = def_.field(field);
    records::PutFieldText(rec_, layout_(field), kit::FormatFixed(value, f.size, f.decimals));
  }
  // Refers to the buffer that the next Begin overwrites, so callers copy it.
  const records::DataRecord& Record() const { return rec_; }

 private:
  const records::DataFileDefinition& def_;
  records::FieldLayout layout_;
  records::DataRecord rec_{};
};

constexpr int kFirstClient = 1001;
constexpr int kFirstInvoice = 10001;
constexpr int kMonths = 24;

}  // namespace

DemoRecords MakeDemoRecords(const records::DataFileDefinition& clientsDef,
                            const records::DataFileDefinition& invoicesDef, const Day& today) {
  DemoRecords out;
  Random random(1987);
  const int clientCount = static_cast<int>(std::size(kClientNames));

  Writer client(clientsDef);
  for (int k = 0; k < clientCount; ++k) {
    using namespace clients;
    client.Begin();
    client.Number(kClient, kFirstClient + k);
    client.Text(kName, kClientNames[k]);
    client.Text(kCity, kCities[random.Below(static_cast<int>(std::size(kCities)))]);
    // Both random parts have a fixed length, 200 to 899 and 1000 to 9999, so the text is always 14
    // characters, the full width of PHONE.
    client.Text(kPhone, "(" + std::to_string(200 + random.Below(700)) + ") 555-" +
                            std::to_string(1000 + random.Below(9000)).substr(0, 4));
    // Between 25 and 84 months back. The oldest invoice is 23 months back, so no client is billed
    // before the month it joined.
    const Month since = MonthsBefore(today, kMonths + 1 + random.Below(60));
    client.Text(kSince, StoredDate(since.year, since.month, 1 + random.Below(DaysIn(since))));
    // Limits run from 500 to 9000 in steps of 250, then are turned into cents.
    client.Number(kCreditLimit, (500 + 250 * random.Below(35)) * 100);
    out.clients.push_back(client.Record());
  }

  // Invoices month by month, each month's in date order, numbered as they were written.
  Writer invoice(invoicesDef);
  int number = kFirstInvoice;
  for (int back = kMonths - 1; back >= 0; --back) {
    const Month m = MonthsBefore(today, back);
    // The current month stops at today, so no invoice is dated in the future.
    const int lastDay = back == 0 ? today.day : DaysIn(m);
    std::vector<int> days;
    // The count is drawn once, when the loop starts: 14 to 20 invoices a month, or 336 to 480 in
    // all.
    for (int n = 14 + random.Below(7); n > 0; --n) days.push_back(1 + random.Below(lastDay));
    // Sorted before numbering, so invoice numbers rise with the dates.
    std::sort(days.begin(), days.end());
    for (const int day : days) {
      using namespace invoices;
      const Product& p = kProducts[random.Below(static_cast<int>(std::size(kProducts)))];
      // A few regular clients buy most.
      const int who = random.Below(3) == 0 ? random.Below(8) : random.Below(clientCount);
      // One invoice in four may run to 40 pieces; the others stop at 12.
      const int quantity = 1 + random.Below(random.Below(4) == 0 ? 40 : 12);
      invoice.Begin();
      invoice.Number(kInvoice, number++);
      invoice.Number(kClient, kFirstClient + who);
      invoice.Text(kDate, StoredDate(m.year, m.month, day));
      invoice.Text(kItem, p.name);
      invoice.Number(kQuantity, quantity);
      invoice.Number(kPrice, p.cents);
      invoice.Number(kAmount, static_cast<int64_t>(quantity) * p.cents);
      // Paid, unless it is recent (and even then mostly).
      invoice.Text(kPaid, back >= 2 || random.Below(3) != 0 ? "YES" : "NO");
      // A copy, so a deletion mark stays out of the writer's own buffer.
      records::DataRecord rec = invoice.Record();
      // Now and then an invoice was entered wrongly and deleted on the screen.
      if (random.Below(150) == 0) records::MarkDeleted(rec);
      out.invoices.push_back(rec);
    }
  }
  return out;
}

}  // namespace demo
