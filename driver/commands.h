// `lorven` with arguments: the commands that work on a data directory from the shell, and the
// help and version texts. Each takes the lock of the data directory as the programs do, so none
// runs while the system runs there (exit status 3, nothing changed).
#pragma once

#include <string>
#include <vector>

namespace driver {

// The exit status of `lorven ARGS...`; args is not empty.
int RunCommand(const std::vector<std::string>& args);

// The usage of one command ("export", "import", "check"), or of them all ("").
std::string HelpText(const std::string& command = "");
std::string VersionText();

}  // namespace driver
