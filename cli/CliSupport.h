#pragma once
// Helpers shared by kesta-cli's commands.

#include <cstdint>
#include <span>
#include <string>

#include "template/ApplicationTemplate.h"

namespace kesta::cli {

// Loads a design as Open does, into a new template (newTemplate first, as at start-up).
// Prints the system's message to stderr and returns false when the file cannot be read.
bool loadTemplate(const std::string& path, ApplicationTemplate& t);

// Writes a command's output file with the one atomic writer, or to stdout when `path` is "-".
// Prints "kesta-cli: cannot write PATH: REASON" and returns false when that fails.
bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes);

// Ends a command whose result is what it printed: stdout is flushed, and when it could not be
// written (a full disk, a closed file) a command that did not fail already prints
// "kesta-cli: cannot write the output: REASON" and fails with status 1.
int finishOutput(int status);

}  // namespace kesta::cli
