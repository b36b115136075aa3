// A rewrite killed at any moment leaves the old or the new contents on disk, complete.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "records/data_file_definition.h"
#include "records/dictionary.h"
#include "records/record_file.h"
#include "tests/records/in_temp_dir.h"
#include "tests/records/sample_definition.h"

namespace {

class KillTest : public InTempDir {};

TEST_F(KillTest, DeletionKilledAtAnyMomentLeavesOneCompleteFlorven) {
  // Forty definitions: deleting the first one rewrites the whole file.
  {
    auto dictionary = records::OpenDictionary();
    ASSERT_TRUE(dictionary);
    for (int k = 1; k <= 40; ++k) {
      ASSERT_TRUE(
          dictionary->WriteDefinition(k, SampleDefinition("FILE" + std::to_string(k), 999 + k)));
    }
  }
  const records::Bytes before = ReadBytes("FLORVEN");
  // The new contents are the old without their first record: 39 records, 75114 bytes instead of
  // 77040.
  const records::Bytes after(before.begin() + records::kDataFileDefinitionLength, before.end());

  std::mt19937 random(7);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    // An earlier round may have completed its deletion, so each starts again from all forty
    // records.
    WriteBytes("FLORVEN", before);
    const pid_t child = fork();
    if (child == 0) {
      auto dictionary = records::OpenDictionary();
      // The child leaves through _exit so that it does not carry on with the parent's tests.
      _exit(dictionary && dictionary->DeleteDefinition(1) ? 0 : 1);
    }
    // The kill may fall before, during or after the deletion.
    usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    kill(child, SIGKILL);
    int status;
    // Waiting comes before reading, so that the child can no longer be changing the file.
    waitpid(child, &status, 0);
    const records::Bytes now = ReadBytes("FLORVEN");
    EXPECT_TRUE(now == before || now == after) << "FLORVEN holds " << now.size() << " bytes";
  }
}

}  // namespace
