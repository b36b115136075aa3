// Several runs of LVRUN at once in one data directory (its records in files, or in a database: see
// tests/support/stores.h), each driven by a user who answers what its
// own screen shows: eight users adding and changing records on a form screen (and users whose
// runs are killed at random moments), two users asking for one record, the items that hold a file
// and those that ask for it, a file replaced under a form screen, a report printed while others
// add records, and two reports printed at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/chain.h"
#include "records/locks.h"
#include "records/text.h"
#include "tests/e2e/items_fixture.h"
#include "tests/support/session.h"
#include "tests/support/stores.h"

namespace {

using designertest::ShowsMessage;
using runtest::Record;
using runtest::Records;
using testsupport::ScreenDump;
using testsupport::Session;

// The program list of the fixture, by line.
constexpr int kForm = 1;    // ENTRY, update/add
constexpr int kLines = 2;   // LIST, update
constexpr int kSort = 3;    // by NAME within CODE
constexpr int kReport = 4;  // BY CODE
constexpr int kAdd = 5;     // STOCK to ARCHIVE

std::string Pick(int line) {
  std::string keys;
  for (int k = 1; k < line; ++k) keys += "<Down>";
  return keys + "<Enter>";
}

std::string Text(const std::optional<ScreenDump>& s) {
  if (!s) return "(no screen: the run ended or did not wait for a key)\n";
  std::string out;
  for (const std::string& row : s->text) out += row + "\n";
  return out;
}

std::string Trimmed(const std::string& text) { return std::string(records::TrimBlanks(text)); }

// The fields of a STOCK record of the file's bytes: CODE, NAME, QTY.
struct Stock {
  std::string code, name, qty;
};
std::vector<Stock> StockOf(const std::string& bytes) {
  std::vector<Stock> out;
  for (size_t at = 0; at + 240 <= bytes.size(); at += 240) {
    out.push_back({Trimmed(bytes.substr(at + 1, 6)), Trimmed(bytes.substr(at + 7, 12)),
                   Trimmed(bytes.substr(at + 19, 4))});
  }
  return out;
}

// What a form screen of ENTRY shows, as its user tells it.
enum class Form { kKey, kRecord, kCreate, kRecordInUse, kFileInUse, kOther };
Form Showing(const ScreenDump& s) {
  if (ShowsMessage(s, records::kRecordInUse)) return Form::kRecordInUse;
  if (ShowsMessage(s, records::kFileInUse)) return Form::kFileInUse;
  if (s.row(23).find("CREATE NEW RECORD (Y/N)") != std::string::npos) return Form::kCreate;
  if (s.row(23).rfind("Enter any name.", 0) != 0) return Form::kOther;
  // The key is asked on an empty form; a record is edited from its NAME on.
  return s.at(3, 21, 1) == "░" ? Form::kKey : Form::kRecord;
}

// A user of the form screen ENTRY: each step types what a person would, looks, and goes on from
// what the screen shows; a refusal is answered and the step tried again. A screen the step does
// not expect ends the user's work (failure says what it showed).
class FormUser {
 public:
  FormUser(const std::string& dir, bool mayBeKilled, std::map<std::string, std::string> env = {})
      : dir_(dir), mayBeKilled_(mayBeKilled), env_(std::move(env)) {
    Start();
  }

  // Adds a record of this key and name; false when it could not.
  bool Add(const std::string& key, const std::string& name) {
    if (!Expect(Answer(key + "<Enter>"), Form::kCreate)) return false;
    std::optional<ScreenDump> s = Answer("Y" + name + "<Enter>Y");
    // Another user adding at the same moment holds the file's end: the record stays on the
    // screen, saved again once the message is answered.
    while (s && Showing(*s) == Form::kRecordInUse) s = Answer(" <Enter>Y");
    return Expect(s, Form::kKey);
  }

  // Finds the record of this key for change, waiting out other users who hold it.
  bool Find(const std::string& key) {
    for (int tries = 0; tries < 100000; ++tries) {
      const std::optional<ScreenDump> s = Answer(key + "<Enter>");
      if (s && Showing(*s) == Form::kRecordInUse) {
        if (!Expect(Answer(" "), Form::kKey)) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      if (!Expect(s, Form::kRecord)) return false;
      shown_ = *s;
      return true;
    }
    failure = "never had " + key;
    return false;
  }

  // After Find: the counter's QTY as the screen shows it, one more typed and saved. The value
  // written, or nothing.
  std::optional<int> CountOn() {
    const int qty = std::stoi("0" + Trimmed(shown_.at(7, 21, 4)));
    if (!Expect(Answer(CountKeys(qty)), Form::kKey)) return std::nullopt;
    return qty + 1;
  }
  static std::string CountKeys(int qty) { return "<Down>" + std::to_string(qty + 1) + "<Enter>Y"; }

  // After Find: a new name saved.
  bool Rename(const std::string& name) { return Expect(Answer(name + "<Enter>Y"), Form::kKey); }

  // Types the keys and kills the run a moment later, wherever it is; a new run starts.
  void Crash(const std::string& keys, int micros) {
    session_->Type(keys);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    session_->Kill();
    Start();
  }
  const ScreenDump& Shown() const { return shown_; }

  int Leave() {
    session_->Type("<Esc><Esc>");
    return session_->End();
  }

  std::string failure;

 private:
  void Start() {
    session_ =
        std::make_unique<Session>(dir_, "LVRUN", std::vector<std::string>{}, env_, mayBeKilled_);
    Expect(Answer(Pick(kForm)), Form::kKey);
  }
  std::optional<ScreenDump> Answer(const std::string& keys) {
    session_->Type(keys);
    return session_->Look();
  }
  bool Expect(const std::optional<ScreenDump>& s, Form what) {
    if (s && Showing(*s) == what) return true;
    if (failure.empty()) failure = "an unexpected screen:\n" + Text(s) + session_->Errors();
    return false;
  }

  std::string dir_;
  bool mayBeKilled_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<Session> session_;
  ScreenDump shown_;
};

class Shared : public itemtest::Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    testsupport::UseTestStore(dir);
    MakeProgram("FORM", "1<Enter>2");
    MakeProgram("LINES", itemtest::kLineUpdateKeys);
    MakeProgram("SORT", itemtest::kSortKeys);
    MakeProgram("REPORT", itemtest::kReportKeys);
    MakeProgram("ADD", itemtest::kAddKeys);
  }

  std::unique_ptr<Session> Open() { return std::make_unique<Session>(dir.path(), "LVRUN"); }
  static std::optional<ScreenDump> Answer(Session& s, const std::string& keys) {
    s.Type(keys);
    return s.Look();
  }
};

// ---- many users on one file -----------------------------------------------------------------

// What one user did, as its screens told it: what is surely saved, and what a kill may or may
// not have let reach the file.
struct Work {
  std::vector<std::string> added, maybeAdded;
  std::vector<std::string> renamed, maybeRenamed;
  int counted = 0, maybeCounted = 0;
  std::string failure;
};

// Each round: a record of the user's own added, the shared counter CTR counted on by one, and
// that record renamed. With kills, a quarter of the steps are cut by a kill at a random moment
// after their last key. The disk is slow, so that users who add at once meet at the file's end.
Work DoRounds(const std::string& dir, int user, int rounds, bool kills) {
  Work work;
  std::mt19937 random(static_cast<unsigned>(user * 7919 + (kills ? 1 : 0)));
  std::uniform_int_distribution<int> delay(0, 12000);
  auto crash = [&] { return kills && random() % 4 == 0; };
  FormUser u(dir, kills,
             {{"LD_PRELOAD", testsupport::FaultShimPath()},
              {"LORVEN_FAULT_SLOW", "5"},
              {"LORVEN_FAULT_FILES", "D1000"}});
  auto key = [&](int round) { return "U" + std::to_string(user) + "R" + std::to_string(round); };
  for (int round = 0; round < rounds && u.failure.empty(); ++round) {
    if (crash()) {
      u.Crash(key(round) + "<Enter>YADDED<Enter>Y", delay(random));
      work.maybeAdded.push_back(key(round));
      continue;  // a record whose adding nobody saw is not renamed
    }
    if (!u.Add(key(round), "ADDED")) break;
    work.added.push_back(key(round));

    if (!u.Find("CTR")) break;
    if (crash()) {
      u.Crash(FormUser::CountKeys(std::stoi("0" + Trimmed(u.Shown().at(7, 21, 4)))), delay(random));
      ++work.maybeCounted;
    } else if (u.CountOn()) {
      ++work.counted;
    } else {
      break;
    }

    if (!u.Find(key(round))) break;
    if (crash()) {
      u.Crash("MOVED<Enter>Y", delay(random));
      work.maybeRenamed.push_back(key(round));
    } else if (u.Rename("MOVED")) {
      work.renamed.push_back(key(round));
    }
  }
  if (u.failure.empty() && u.Leave() != 0) u.failure = "the run did not end well";
  work.failure = u.failure;
  return work;
}

class ManyUsers : public Shared, public ::testing::WithParamInterface<bool> {};

TEST_P(ManyUsers, EightUsersAddAndChangeRecordsOfOneFileAndNothingIsLost) {
  const bool kills = GetParam();
  constexpr int kUsers = 8;
  constexpr int kRounds = 6;
  testsupport::PutData(dir, "D1000", Records({Record("CTR", "COUNTER", "   0", "", "     0")}));
  std::vector<Work> works(kUsers);
  std::vector<std::thread> users;
  for (int u = 0; u < kUsers; ++u) {
    users.emplace_back([&, u] { works[u] = DoRounds(dir.path(), u, kRounds, kills); });
  }
  for (std::thread& t : users) t.join();
  for (const Work& w : works) ASSERT_TRUE(w.failure.empty()) << w.failure;

  const std::string bytes = testsupport::Data(dir, "D1000");
  ASSERT_EQ(bytes.size() % 240, 0u);
  const std::vector<Stock> file = StockOf(bytes);
  // The counter stays in place and no count that a screen showed saved is lost.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file[0].code, "CTR");
  int counted = 0, maybeCounted = 0;
  std::map<std::string, int> times;
  for (const Stock& r : file) ++times[r.code];
  std::map<std::string, std::string> names;
  for (const Stock& r : file) names[r.code] = r.name;
  size_t expected = 1;
  std::set<std::string> known = {"CTR"};
  for (const Work& w : works) {
    counted += w.counted;
    maybeCounted += w.maybeCounted;
    for (const std::string& k : w.added) {
      EXPECT_EQ(times[k], 1) << k;
      const bool renamed = std::find(w.renamed.begin(), w.renamed.end(), k) != w.renamed.end();
      const bool maybe =
          std::find(w.maybeRenamed.begin(), w.maybeRenamed.end(), k) != w.maybeRenamed.end();
      if (!maybe) {
        EXPECT_EQ(names[k], renamed ? "MOVED" : "ADDED") << k;
      }
      known.insert(k);
    }
    for (const std::string& k : w.maybeAdded) {
      EXPECT_LE(times[k], 1) << k;
      expected += static_cast<size_t>(times[k]);
      known.insert(k);
    }
    expected += w.added.size();
  }
  for (const auto& [code, n] : times) EXPECT_TRUE(known.count(code)) << code;
  EXPECT_EQ(file.size(), expected);
  const int total = std::stoi(file[0].qty);
  EXPECT_GE(total, counted);
  EXPECT_LE(total, counted + maybeCounted);
  if (!kills) {
    EXPECT_EQ(total, kUsers * kRounds);
  }

  // However the runs ended, they left no lock behind: the counter is free for the next user.
  FormUser next(dir.path(), false);
  ASSERT_TRUE(next.Add("LAST", "ADDED")) << next.failure;
  ASSERT_TRUE(next.Find("CTR")) << next.failure;
  EXPECT_EQ(next.CountOn(), total + 1) << next.failure;
  EXPECT_EQ(next.Leave(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, ManyUsers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "KilledAtRandomMoments" : "AllToTheirEnd";
                         });

// ---- one record, one file -------------------------------------------------------------------

TEST_F(Shared, TheSecondUserAskingForARecordIsToldAndNothingIsOverwritten) {
  testsupport::PutData(dir, "D1000",
                       Records({Record("B1", "BOLT", "   5", "", "     5"),
                                Record("CTR", "COUNTER", "   0", "", "     0")}));
  FormUser a(dir.path(), false), b(dir.path(), false);
  ASSERT_TRUE(a.Find("CTR")) << a.failure;
  // B is told, can go on with other records, and is told again until A has saved.
  std::unique_ptr<Session> other = Open();
  Answer(*other, Pick(kForm));
  std::optional<ScreenDump> s = Answer(*other, "CTR<Enter>");
  ASSERT_TRUE(s && Showing(*s) == Form::kRecordInUse) << Text(s);
  ASSERT_TRUE(Showing(*Answer(*other, " ")) == Form::kKey);
  s = Answer(*other, "B1<Enter>");
  ASSERT_TRUE(s && Showing(*s) == Form::kRecord) << Text(s);
  ASSERT_TRUE(s && Showing(*Answer(*other, "BOLTS<Enter>Y")) == Form::kKey);
  ASSERT_TRUE(b.Add("NEW", "NEWCOMER")) << b.failure;
  s = Answer(*other, "CTR<Enter>");
  ASSERT_TRUE(s && Showing(*s) == Form::kRecordInUse) << Text(s);
  Answer(*other, " ");
  ASSERT_EQ(a.CountOn(), 1) << a.failure;
  // Once A has saved, B has the record as A left it.
  s = Answer(*other, "CTR<Enter>");
  ASSERT_TRUE(s && Showing(*s) == Form::kRecord) << Text(s);
  EXPECT_EQ(s->at(7, 21, 4), "   1");
  ASSERT_TRUE(Showing(*Answer(*other, "<Down>2<Enter>Y")) == Form::kKey);
  other->Type("<Esc><Esc>");
  EXPECT_EQ(other->End(), 0);
  EXPECT_EQ(a.Leave(), 0);
  EXPECT_EQ(b.Leave(), 0);
  EXPECT_EQ(testsupport::Data(dir, "D1000"),
            Records({Record("B1", "BOLTS", "   5", "", "     5"),
                     Record("CTR", "COUNTER", "   2", "", "     2"), Record("NEW", "NEWCOMER")}));
}

// A form screen between records holds nothing: a sort is refused only while the user edits a
// record, and the form then finds the records where the sort put them, in the file that replaced
// the one it opened.
TEST_F(Shared, ASortIsRefusedWhileARecordIsEditedAndTheFormFollowsTheSortedFile) {
  testsupport::PutData(dir, "D1000",
                       Records({Record("B1", "BOLT", "   5", "", "     5"),
                                Record("CTR", "COUNTER", "   0", "", "     0"),
                                Record("A1", "ANCHOR", "   1", "", "     1")}));
  const std::string before = testsupport::Data(dir, "D1000");
  std::unique_ptr<Session> form = Open();
  Answer(*form, Pick(kForm));
  std::optional<ScreenDump> s = Answer(*form, "CTR<Enter><Down>7");
  ASSERT_TRUE(s.has_value());

  testsupport::RunResult sort = Run(Pick(kSort) + "<Dump:told> <Esc>");
  ASSERT_EQ(sort.status, 0) << Screens(sort);
  EXPECT_TRUE(ShowsMessage(Shot(sort, "told"), records::kFileInUse)) << Screens(sort);
  EXPECT_EQ(Shot(sort, "told").at(10, 10, 20), "File STOCK is sorted");
  EXPECT_EQ(testsupport::Data(dir, "D1000"), before);

  s = Answer(*form, "<Enter>Y");
  ASSERT_TRUE(s && Showing(*s) == Form::kKey) << Text(s);
  sort = Run(Pick(kSort) + "<Esc>");
  ASSERT_EQ(sort.status, 0) << Screens(sort);
  const std::string sorted = Records({Record("A1", "ANCHOR", "   1", "", "     1"),
                                      Record("B1", "BOLT", "   5", "", "     5"),
                                      Record("CTR", "COUNTER", "   7", "", "     7")});
  ASSERT_EQ(testsupport::Data(dir, "D1000"), sorted);

  // The edit and a new record go into the sorted file, at the counter's new place and after it.
  s = Answer(*form, "CTR<Enter>");
  ASSERT_TRUE(s && Showing(*s) == Form::kRecord) << Text(s);
  EXPECT_EQ(s->at(7, 21, 4), "   7");
  ASSERT_TRUE(Showing(*Answer(*form, "<Down>8<Enter>Y")) == Form::kKey);
  ASSERT_TRUE(Showing(*Answer(*form, "NEW<Enter>YNEWCOMER<Enter>Y")) == Form::kKey);
  form->Type("<Esc><Esc>");
  EXPECT_EQ(form->End(), 0);
  EXPECT_EQ(testsupport::Data(dir, "D1000"),
            Records({Record("A1", "ANCHOR", "   1", "", "     1"),
                     Record("B1", "BOLT", "   5", "", "     5"),
                     Record("CTR", "COUNTER", "   8", "", "     8"),
                     Record("NEW", "NEWCOMER", "", "", "", "")}));
}

// What each item that holds STOCK meets in another user's item that asks for it. The holder is
// brought to where it holds the file and stays there while the other asks; nothing is changed.
struct Meeting {
  const char* holder;
  const char* asker;
  const char* told;  // nullptr: the asker goes on
};

void PrintTo(const Meeting& m, std::ostream* out) { *out << m.holder << " and " << m.asker; }

class Meetings : public Shared, public ::testing::WithParamInterface<Meeting> {};

TEST_P(Meetings, AnItemThatAsksForAFileAnotherHoldsIsToldAtOnce) {
  const Meeting& m = GetParam();
  testsupport::PutData(dir, "D1000",
                       Records({Record("A1", "ANCHOR", "   1", "", "     1"),
                                Record("CTR", "COUNTER", "   0", "", "     0")}));
  const std::string before = testsupport::Data(dir, "D1000");
  // The holders: a form with a record shown for change; a line screen being updated; a report
  // whose records are taken, at its question for the printer.
  const std::map<std::string, std::pair<std::string, std::string>> holders = {
      {"form", {Pick(kForm) + "CTR<Enter>", "<Enter>Y<Esc><Esc>"}},
      {"lines", {Pick(kLines) + "A<Enter>Z<Enter>", "<Esc><Esc>"}},
      {"report", {Pick(kReport) + "<F7>", " <Esc>"}},
  };
  std::unique_ptr<Session> holder = Open();
  const std::optional<ScreenDump> held = Answer(*holder, holders.at(m.holder).first);
  ASSERT_TRUE(held.has_value());

  const std::string asker = m.asker;
  if (asker == "export") {
    const testsupport::RunResult r =
        testsupport::RunScripted(dir.path(), "lorven", {"export", "STOCK", "out.csv"}, "");
    if (m.told) {
      EXPECT_EQ(r.status, kit::kStatusInUse);
      EXPECT_EQ(r.stderrText, "lorven export: D1000 (STOCK): FILE IN USE BY ANOTHER USER\n");
      EXPECT_FALSE(dir.exists("out.csv"));
    } else {
      EXPECT_EQ(r.status, 0) << r.stderrText;
      EXPECT_NE(dir.read("out.csv").find("COUNTER"), std::string::npos);
    }
  } else {
    const std::map<std::string, std::string> asks = {{"sort", Pick(kSort)},
                                                     {"lines", Pick(kLines)},
                                                     {"report", Pick(kReport)},
                                                     {"form", Pick(kForm) + "CTR<Enter>"}};
    std::unique_ptr<Session> other = Open();
    const std::optional<ScreenDump> s = Answer(*other, asks.at(asker));
    ASSERT_TRUE(s.has_value());
    for (const char* message :
         {records::kRecordInUse, records::kFileInUse, records::kPrinterInUse}) {
      EXPECT_EQ(ShowsMessage(*s, message), m.told == message) << message << "\n" << Text(s);
    }
    if (m.told) {
      // Told, the user is where a failure leaves him: the next item, or the form's key.
      other->Type(" <Esc><Esc>");
      EXPECT_EQ(other->End(), 0);
    }
  }
  EXPECT_EQ(testsupport::Data(dir, "D1000"), before);
  holder->Type(holders.at(m.holder).second);
  EXPECT_EQ(holder->End(), 0);
  EXPECT_EQ(testsupport::Data(dir, "D1000"), before);
}

INSTANTIATE_TEST_SUITE_P(Items, Meetings,
                         ::testing::Values(Meeting{"form", "sort", records::kFileInUse},
                                           Meeting{"form", "lines", records::kFileInUse},
                                           Meeting{"form", "report", nullptr},
                                           Meeting{"form", "form", records::kRecordInUse},
                                           Meeting{"form", "export", nullptr},
                                           Meeting{"lines", "sort", records::kFileInUse},
                                           Meeting{"lines", "lines", records::kFileInUse},
                                           Meeting{"lines", "report", records::kFileInUse},
                                           Meeting{"lines", "form", records::kFileInUse},
                                           Meeting{"lines", "export", records::kFileInUse},
                                           Meeting{"report", "sort", records::kFileInUse},
                                           Meeting{"report", "lines", records::kFileInUse},
                                           Meeting{"report", "report", nullptr},
                                           Meeting{"report", "form", nullptr},
                                           Meeting{"report", "export", nullptr}),
                         [](const ::testing::TestParamInfo<Meeting>& p) {
                           return std::string(p.param.holder) + "_" + p.param.asker;
                         });

// A reader of ARCHIVE, as another user's report or export holds it: an add data to EOF from STOCK
// to ARCHIVE is refused before it asks anything, and runs once the reader is gone.
TEST_F(Shared, AnAddDataToEofHoldsBothOfItsFiles) {
  testsupport::PutData(dir, "D1000", Records({Record("A1", "ANCHOR", "   1", "", "     1")}));
  testsupport::PutData(dir, "D1001",
                       itemtest::ArchiveRecord("OLD", "KEPT", "  1", "   1.00", "01-01-80"));
  const std::string stock = testsupport::Data(dir, "D1000"),
                    archive = testsupport::Data(dir, "D1001");
  std::optional<records::Lock> reader = testsupport::HoldFile(dir.path(), "D1001", false);
  ASSERT_TRUE(reader && reader->Held());
  testsupport::RunResult r = Run(Pick(kAdd) + "<Dump:told> <Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(ShowsMessage(Shot(r, "told"), records::kFileInUse)) << Screens(r);
  EXPECT_EQ(testsupport::Data(dir, "D1000"), stock);
  EXPECT_EQ(testsupport::Data(dir, "D1001"), archive);
  reader.reset();
  r = Run(Pick(kAdd) + "A1<Enter>B9<Enter><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_GT(testsupport::Data(dir, "D1001").size(), archive.size());
}

// ---- reports --------------------------------------------------------------------------------

// Seed records S0000.., named N0000.., as many as given.
std::string Seeds(int n) {
  std::vector<std::string> recs;
  for (int k = 0; k < n; ++k) {
    char code[8], name[8];
    std::snprintf(code, sizeof code, "S%04d", k);
    std::snprintf(name, sizeof name, "N%04d", k);
    recs.push_back(Record(code, name, "   1"));
  }
  return Records(recs);
}

// The NAMEs of the record lines of a report BY CODE in its plain copy.
std::vector<std::string> PrintedNames(const std::string& plain) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < plain.size()) {
    size_t end = plain.find('\n', at);
    if (end == std::string::npos) end = plain.size();
    const std::string line = plain.substr(at, end - at);
    // CODE at column 1, NAME at 8: the seeds' S0000.., the users' U0-0...
    if (line.size() > 8 && (line[0] == 'S' || line[0] == 'U') && std::isdigit(line[1])) {
      names.push_back(Trimmed(line.substr(7, 12)));
    }
    at = end + 1;
  }
  return names;
}

TEST_F(Shared, AReportPrintedWhileOthersAddRecordsPrintsTheFileAsItStood) {
  testsupport::PutData(dir, "D1000", Seeds(2000));
  std::atomic<bool> stop{false};
  std::atomic<int> added{0};
  std::vector<std::string> failures(3);
  std::vector<std::thread> adders;
  for (int u = 0; u < 3; ++u) {
    adders.emplace_back([&, u] {
      FormUser user(dir.path(), false);
      for (int k = 0; !stop && user.failure.empty(); ++k) {
        if (user.Add("U" + std::to_string(u) + "-" + std::to_string(k),
                     "A" + std::to_string(u) + "-" + std::to_string(k))) {
          ++added;
        }
      }
      if (user.failure.empty()) user.Leave();
      failures[u] = user.failure;
    });
  }
  auto addsReach = [&](int n) {
    for (int waited = 0; added < n && waited < 60000; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  // Records are added before the report takes the file, while it is at the printer's question,
  // and while it prints.
  addsReach(6);
  std::unique_ptr<Session> report = Open();
  const std::optional<ScreenDump> asked = Answer(*report, Pick(kReport) + "<F7>");
  ASSERT_TRUE(asked && asked->at(10, 10, 35) == "PREPARE PRINTER FOR REPORT PRINTING")
      << Text(asked);
  addsReach(added + 6);
  ASSERT_TRUE(Answer(*report, " ").has_value());
  stop = true;
  for (std::thread& t : adders) t.join();
  for (const std::string& f : failures) ASSERT_TRUE(f.empty()) << f;
  report->Type("<Esc>");
  ASSERT_EQ(report->End(), 0);

  // What it printed is the file's first records, all of them and nothing else: the file as it
  // was when the report took it.
  const std::vector<Stock> file = StockOf(testsupport::Data(dir, "D1000"));
  std::multiset<std::string> printed;
  for (const std::string& n : PrintedNames(dir.read("PRN.TXT"))) printed.insert(n);
  ASSERT_GT(printed.size(), 2000u);
  ASSERT_LT(printed.size(), file.size());
  std::multiset<std::string> first;
  for (size_t k = 0; k < printed.size(); ++k) first.insert(file[k].name);
  EXPECT_TRUE(printed == first);
}

TEST_F(Shared, TwoReportsPrintedAtOnceGiveTwoWholeJobs) {
  testsupport::PutData(dir, "D1000", Seeds(3000));
  // One job alone, as each of the two must be.
  testsupport::RunResult alone = Run(Pick(kReport) + "<F7> <Esc>");
  ASSERT_EQ(alone.status, 0) << Screens(alone);
  const std::string job = dir.read("PRN"), plainJob = dir.read("PRN.TXT");
  ASSERT_GT(plainJob.size(), 256u * 1024);
  dir.remove("PRN");
  dir.remove("PRN.TXT");

  std::unique_ptr<Session> users[2] = {Open(), Open()};
  for (auto& u : users) {
    const std::optional<ScreenDump> s = Answer(*u, Pick(kReport) + "<F7>");
    ASSERT_TRUE(s && s->at(10, 10, 35) == "PREPARE PRINTER FOR REPORT PRINTING") << Text(s);
  }
  // Both answer at once. A user whose job meets the other's is told, and prints it again (the
  // program list stays on the report).
  for (auto& u : users) u->Type(" ");
  for (auto& u : users) {
    std::optional<ScreenDump> s = u->Look();
    for (int tries = 0; s && ShowsMessage(*s, records::kPrinterInUse) && tries < 1000; ++tries) {
      EXPECT_EQ(s->at(10, 10, 35), "PREPARE PRINTER FOR REPORT PRINTING");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      s = Answer(*u, " <Enter><F7> ");
    }
    ASSERT_TRUE(s && !ShowsMessage(*s, records::kPrinterInUse)) << Text(s);
    u->Type("<Esc>");
    EXPECT_EQ(u->End(), 0);
  }
  EXPECT_TRUE(dir.read("PRN") == job + job);
  EXPECT_TRUE(dir.read("PRN.TXT") == plainJob + plainJob);
}

}  // namespace
