#include "records/pg_connection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/postgres/database.h"
#include "tools/postgres_scratch.h"

namespace records {
namespace {

class PgConnectionTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto opened = PgConnection::Open(ConnectionString());
    if (auto* failed = std::get_if<PgFailure>(&opened)) FAIL() << failed->detail;
    db_.emplace(std::move(std::get<PgConnection>(opened)));
    // Each test its own table, so that they need not run in order.
    table_ = std::string("d") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Ok(Exec("DROP TABLE IF EXISTS " + table_));
    Ok(Exec("CREATE TABLE " + table_ + " (number integer PRIMARY KEY, record bytea NOT NULL)"));
  }

  std::variant<PgResult, PgFailure> Exec(const std::string& sql,
                                         const std::vector<PgValue>& values = {},
                                         PgFormat format = PgFormat::kText) {
    return db_->Exec(sql, values, format);
  }

  static PgResult Ok(std::variant<PgResult, PgFailure> r) {
    if (auto* failed = std::get_if<PgFailure>(&r)) {
      ADD_FAILURE() << failed->detail;
      return PgResult(nullptr);
    }
    return std::move(std::get<PgResult>(r));
  }

  std::optional<PgFailure> Insert(PgConnection& db, int number, const Bytes& record) {
    auto r = db.Exec("INSERT INTO " + table_ + " (number, record) VALUES ($1, $2)",
                     {number, ByteView(record)});
    if (auto* failed = std::get_if<PgFailure>(&r)) return *failed;
    return std::nullopt;
  }

  int64_t Count() {
    return Ok(Exec("SELECT count(*) FROM " + table_, {}, PgFormat::kBinary)).Integer(0, 0);
  }

  std::optional<PgConnection> db_;
  std::string table_;
};

// A record as on disk: every byte value somewhere in its 240 bytes, the deleted mark FEh first,
// the zero byte and the quote and backslash that text would have to escape.
Bytes Record(int seed) {
  Bytes record(240);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + seed);
  record[0] = 0xFE;
  record[1] = 0x00;
  record[2] = '\'';
  record[3] = '\\';
  return record;
}

TEST_F(PgConnectionTest, RecordsComeBackByteForByte) {
  std::vector<bool> seen(256);
  for (int seed = 0; seed < 3; ++seed) {
    for (uint8_t b : Record(seed)) seen[b] = true;
  }
  ASSERT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  for (int n = 1; n <= 3; ++n) ASSERT_FALSE(Insert(*db_, n, Record(n - 1)));

  for (PgFormat format : {PgFormat::kBinary, PgFormat::kText}) {
    PgResult rows =
        Ok(Exec("SELECT number, record FROM " + table_ + " WHERE number >= $1 ORDER BY number", {2},
                format));
    ASSERT_EQ(rows.Rows(), 2);
    EXPECT_EQ(rows.Integer(0, 0), 2);
    EXPECT_EQ(rows.Integer(1, 0), 3);
    if (format == PgFormat::kBinary) {
      EXPECT_EQ(rows.Value(0, 1), Record(1));
      EXPECT_EQ(rows.Value(1, 1), Record(2));
    } else {
      // As text a bytea is its hex: what another SQL client reads.
      EXPECT_EQ(rows.Text(0, 1).substr(0, 10), "\\xfe00275c");
    }
  }
  // A value is never read as SQL.
  PgResult quoted = Ok(Exec("SELECT $1::text", {"x'); DROP TABLE " + table_ + "; --"}));
  EXPECT_EQ(quoted.Text(0, 0), "x'); DROP TABLE " + table_ + "; --");
  EXPECT_EQ(Count(), 3);
}

TEST_F(PgConnectionTest, NumbersAndNullsInEitherFormat) {
  for (PgFormat format : {PgFormat::kBinary, PgFormat::kText}) {
    PgResult r = Ok(Exec("SELECT $1::smallint, $2::integer, $3::bigint, $4::integer",
                         {-2, int64_t{-70000}, int64_t{-5000000000}, PgValue::Null()}, format));
    EXPECT_EQ(r.Integer(0, 0), -2);
    EXPECT_EQ(r.Integer(0, 1), -70000);
    EXPECT_EQ(r.Integer(0, 2), -5000000000);
    EXPECT_TRUE(r.IsNull(0, 3));
    EXPECT_FALSE(r.IsNull(0, 2));
  }
}

TEST_F(PgConnectionTest, ATransactionCommitsWholeOrLeavesNothing) {
  // Rolled back by the work's own failure, after its inserts went in.
  std::optional<PgFailure> failure = db_->Transaction([&](PgConnection& db) {
    for (int n = 1; n <= 5; ++n) {
      if (auto f = Insert(db, n, Record(n))) return f;
    }
    return Insert(db, 5, Record(0));  // the same number again
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->state, "23505");
  EXPECT_TRUE(failure->reached);
  EXPECT_EQ(failure->shown, kDatabaseRefused);
  EXPECT_EQ(Count(), 0);

  // A failure the work passes over still leaves nothing: the server has rolled it back.
  failure = db_->Transaction([&](PgConnection& db) {
    (void)Insert(db, 1, Record(1));
    (void)Insert(db, 1, Record(1));
    return std::optional<PgFailure>();
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(Count(), 0);

  // Committed, and seen by another connection.
  ASSERT_FALSE(db_->Transaction([&](PgConnection& db) {
    for (int n = 1; n <= 5; ++n) {
      if (auto f = Insert(db, n, Record(n))) return f;
    }
    return std::optional<PgFailure>();
  }));
  auto other = PgConnection::Open(ConnectionString());
  ASSERT_TRUE(std::holds_alternative<PgConnection>(other));
  PgResult rows = Ok(std::get<PgConnection>(other).Exec(
      "SELECT record FROM " + table_ + " WHERE number = $1", {4}, PgFormat::kBinary));
  ASSERT_EQ(rows.Rows(), 1);
  EXPECT_EQ(rows.Value(0, 0), Record(4));
}

TEST_F(PgConnectionTest, ARepeatableReadSeesOneSnapshot) {
  auto other = PgConnection::Open(ConnectionString());
  ASSERT_TRUE(std::holds_alternative<PgConnection>(other));
  std::vector<int64_t> counts;
  ASSERT_FALSE(db_->Transaction(
      [&](PgConnection&) {
        counts.push_back(Count());
        if (auto f = Insert(std::get<PgConnection>(other), 1, Record(1))) return f;
        counts.push_back(Count());
        return std::optional<PgFailure>();
      },
      PgIsolation::kRepeatableRead));
  EXPECT_EQ(counts, (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(Count(), 1);
}

// Connecting where no server listens, with and without a password in the string.
TEST(PgConnectionRefusedTest, ToldInTheSystemsWordsWithoutThePassword) {
  std::string host = (std::filesystem::temp_directory_path() / "lorven-pg-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(host.data()));
  struct Case {
    std::string connectionString;
    std::string detailHas;
  };
  const Case cases[] = {
      {"host=" + host + " dbname=office", "No such file or directory"},
      {"host=" + host + " dbname=office password=Sesame4711", "No such file or directory"},
      {"postgresql://clerk:Sesame4711@/office?host=" + host, "No such file or directory"},
      // Strings that libpq cannot take apart, which it quotes back in its message.
      {"host=" + host + " password=Sesame4711 Sesame4711", "not shown"},
      {"host=" + host + " password='Sesame4711", "not shown"},
      {"host=" + host + " nonsense=1", "nonsense"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connectionString);
    auto opened = PgConnection::Open(c.connectionString);
    ASSERT_TRUE(std::holds_alternative<PgFailure>(opened));
    const PgFailure& failure = std::get<PgFailure>(opened);
    EXPECT_EQ(failure.shown, "DATABASE CANNOT BE REACHED  ");
    EXPECT_FALSE(failure.reached);
    EXPECT_NE(failure.detail.find(c.detailHas), std::string::npos) << failure.detail;
    EXPECT_EQ(failure.detail.find("Sesame"), std::string::npos) << failure.detail;
    EXPECT_EQ(failure.detail.find('\n'), std::string::npos) << failure.detail;
  }
  std::filesystem::remove_all(host);
}

}  // namespace
}  // namespace records
