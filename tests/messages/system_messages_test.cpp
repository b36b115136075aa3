// The programs' own messages that carry a name, each with the longest name it can hold, fit the
// prompt line with the press-any-key text after them: no message of the system's own scrolls.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kit/messages.h"
#include "kit/printer.h"
#include "programmer/program_store.h"
#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "runner/file_maintenance.h"
#include "runner/item_loop.h"
#include "runner/program_compile.h"
#include "runner/screen_item.h"
#include "runner/select_records.h"
#include "start/program_start.h"
#include "tests/records/in_temp_dir.h"

namespace {

class SystemMessages : public InTempDir {};

TEST_F(SystemMessages, FitThePromptLineWithTheLongestNames) {
  // A field name holds 15 characters, the name of a data file or a report 20, a program 8; the
  // highest file number is 9898. A printer's path or an exception's text may be of any length.
  records::DataFileDefinition def = records::NewDataFileDefinition();
  def.name.set(std::string(20, 'W'));
  def.field(1).name.set(std::string(15, 'W'));
  const auto report = records::LString<20>::of(std::string(20, 'W'));
  // A data file that holds no whole record.
  WriteBytes("D9898", {' '});
  const auto data = records::DataFile::Open("D9898");
  ASSERT_TRUE(data);

  const std::string messages[] = {
      runner::TotalTooLargeMessage(def, 1),
      runner::DataFileMismatch(*data, def).value_or("no mismatch"),
      runner::CannotBeWritten(*data),
      runner::CannotBeRead(*data),
      runner::CannotBeOpened("D9898"),
      runner::ResultTooLargeMessage(def.field(1)),
      runner::DamagedProgramMessage("WWWWWWWW.DAT"),
      kit::PrintFailureMessage(std::string(200, 'W')),
      programmer::ReportBeyond222Message(report),
      programmer::JournalMessage(),
      start::FailureMessage(std::make_exception_ptr(std::runtime_error(std::string(200, 'W')))),
  };
  for (const std::string& m : messages) {
    EXPECT_LE(m.size(), static_cast<size_t>(kit::kLongestMessage)) << '"' << m << '"';
  }
}

}  // namespace
