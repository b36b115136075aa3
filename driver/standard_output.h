// What the commands print on the standard output reaches it, or they fail and say so.
#pragma once

#include <string>

namespace driver {

// Flushes what a command printed on the standard output. When it did not all arrive (a full
// disk, a closed descriptor), tells "WHO: the standard output cannot be written: REASON" on the
// standard error and gives false: the command ends as one that failed, as GNU tools do.
bool StandardOutputFlushed(const std::string& who);

// Closes the standard output at the end of a command: a failure that only the closing shows is
// told and makes the status a failure's.
int WithStandardOutputClosed(int status);

}  // namespace driver
