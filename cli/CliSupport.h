#pragma once
// Helpers shared by kesta-cli's commands.

#include <string>

#include "template/ApplicationTemplate.h"

namespace kesta::cli {

// Loads a design as Open does, into a new template (newTemplate first, as at start-up).
// Prints the system's message to stderr and returns false when the file cannot be read.
bool loadTemplate(const std::string& path, ApplicationTemplate& t);

}  // namespace kesta::cli
