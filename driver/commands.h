// `lorven` with arguments: the commands that work on a data directory from the shell, and the
// help and version texts. Each takes a role in the data directory as the programs do: export and
// check share it with the runs, import, check --repair and store need it alone; refused, a
// command ends with exit status 3, having changed nothing.
#pragma once

#include <string>
#include <vector>

namespace driver {

// The exit status of `lorven ARGS...`; args is not empty.
int RunCommand(const std::vector<std::string>& args);

// The usage of one command ("export", "import", "check", "store"), or of them all ("").
std::string HelpText(const std::string& command = "");
std::string VersionText();

}  // namespace driver
