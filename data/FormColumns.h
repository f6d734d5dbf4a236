#pragma once
// Column names taken from a form of the design: the prompts of its input lines (the types
// that count for lastInputLine: text, integer, real, letter, boolean and counter) in line
// order, each trimmed and without a trailing ":" ("Qty:" names a column "Qty"). The design
// does not say how the terminal's program lays a record out, so this is a naming the user
// chooses, not a reading of the record.

#include <optional>
#include <string>
#include <vector>

#include "template/ApplicationTemplate.h"

namespace kesta::data {

// The names for form `form` (1-10), UTF-8; an input line without a prompt gives an empty
// name (its column keeps "Field n"). Nothing when the form has no input line.
std::optional<std::vector<std::string>> formColumnNames(const ApplicationTemplate& design,
                                                        int form);

}  // namespace kesta::data
