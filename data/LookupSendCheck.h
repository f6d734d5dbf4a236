#pragma once
// The check made before a lookup file is sent to the terminal. The download names no lookup
// file number, so a file is checked against the design's definition only when the design
// defines exactly one lookup file; otherwise (and without a design, as in tablink) only the
// checks that need no definition are made.

#include <optional>
#include <string>
#include <vector>

#include "data/LookupCheck.h"
#include "data/LookupFormat.h"
#include "template/ApplicationTemplate.h"

namespace kesta::data {

struct SendCheck {
    std::string fileName;                // without its folder
    std::optional<LookupFormat> format;  // the definition it was checked against
    std::vector<LookupFinding> findings;

    bool hasErrors() const;
};

// A file that cannot be read gives no findings: the download then says it cannot open it.
SendCheck checkBeforeSending(const std::string& path, const ApplicationTemplate* design);

// The Yes/No question for a file with errors: the file, the first `shown` errors with their
// lines, how many more, and "Send it anyway?". Empty when there are no errors, since
// warnings alone do not hold a download up.
std::string sendAnywayQuestion(const SendCheck& check, std::size_t shown = 5);

// One line for a console that cannot be asked: the file, the number of errors and the
// first of them, and that the file is sent all the same. Empty when there are no errors.
std::string sentAnywayLine(const SendCheck& check);

}  // namespace kesta::data
