#pragma once
// The design check behind `kesta-cli check`: what the editors accept on purpose but the
// terminal or the simulator will not do as the designer meant.
//
// Errors are designs that cannot start, or that give the terminal something it cannot
// follow or that spoils collected or looked-up data. Warnings are designs that run, but
// show or offer something other than what was most likely meant. Places are paths as
// `kesta-cli dump` prints them (`forms[2].lines[3].prompt`, `menus[1].items[4]`).

#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"

namespace kesta::check {

enum class Severity { Warning, Error };

struct Finding {
    std::string place;
    Severity severity;
    std::string text;
};

// Every finding for the design, in a stable order: the start item, menus 1-10, forms 1-10,
// lookup files 1-3, the password. The template itself is not changed; the check looks at
// the forms as a download cleans them.
std::vector<Finding> checkDesign(const ApplicationTemplate& t);

bool hasErrors(const std::vector<Finding>& findings);

// "warning" or "error".
std::string_view severityName(Severity s);

// "FILE: PLACE: warning|error: TEXT"
std::string formatFinding(std::string_view file, const Finding& f);

}  // namespace kesta::check
