#include "tests/support/stores.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "records/data_file.h"
#include "records/data_file_image.h"
#include "records/pg_connection.h"
#include "records/store_setting.h"
#include "tools/postgres_scratch.h"

namespace testsupport {

bool OnDatabase() {
  const char* store = getenv("LORVEN_TEST_STORE");
  return store != nullptr && std::string(store) == "database";
}

std::string MakeTestDatabase(pgscratch::PostgresServer& server) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  });
  // Names longer than the server keeps are told apart by their hash.
  if (name.size() > 60) {
    name = name.substr(0, 44) + "_" +
           std::to_string(std::hash<std::string>()(name) % 1000000000000000);
  }
  auto admin = records::PgConnection::Open(server.ConnectionString());
  if (auto* failed = std::get_if<records::PgFailure>(&admin)) {
    ADD_FAILURE() << failed->detail;
    return name;
  }
  records::PgConnection& c = std::get<records::PgConnection>(admin);
  for (const std::string& sql :
       {"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", "CREATE DATABASE " + name}) {
    auto done = c.Exec(sql);
    if (auto* failed = std::get_if<records::PgFailure>(&done)) {
      ADD_FAILURE() << sql << ": " << failed->detail;
      break;
    }
  }
  return name;
}

void UseTestStore(const TempDir& dir) {
  if (!OnDatabase()) return;
  std::string whyNot;
  pgscratch::PostgresServer* server = pgscratch::PostgresServer::Shared(whyNot);
  ASSERT_NE(server, nullptr) << whyNot;
  const std::string name = MakeTestDatabase(*server);
  dir.write("LORVEN.DB", server->ConnectionString() + " dbname=" + name + "\n");
}

void PutData(const TempDir& dir, const std::string& name, const std::string& bytes) {
  if (!dir.exists(records::kStoreSettingName)) {
    dir.write(name, bytes);
    return;
  }
  std::optional<records::ContentsReplacement> r =
      records::ContentsReplacement::Begin(dir.file(name));
  ASSERT_TRUE(r);
  for (size_t at = 0; at + records::kDataRecordLength <= bytes.size();
       at += records::kDataRecordLength) {
    ASSERT_TRUE(r->Append(records::RecordView(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                              records::kDataRecordLength)));
  }
  ASSERT_TRUE(r->Commit());
}

std::string Data(const TempDir& dir, const std::string& name) {
  if (!dir.exists(records::kStoreSettingName)) return dir.read(name);
  const std::optional<records::DataFile> file = records::DataFile::OpenExisting(dir.file(name));
  if (!file) return "";
  const std::optional<records::DataFileImage> image = records::DataFileImage::Of(*file);
  if (!image) {
    ADD_FAILURE() << name << " cannot be read";
    return "";
  }
  return std::string(reinterpret_cast<const char*>(image->Records().data),
                     image->Size() * records::kDataRecordLength);
}

}  // namespace testsupport
