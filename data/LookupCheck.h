#pragma once
// Checking a lookup file before it goes to the terminal, line by line as the download sends
// it. Without a definition: lines too long to send, bytes the terminal cannot show, text in
// UTF-8, and line ends that are CR alone or mixed. Against a definition as well: the length
// of each member (fixed length), the number and lengths of its fields (delimited), and a key
// that is empty or repeated.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/LookupFormat.h"
#include "template/DesignCheck.h"

namespace kesta::data {

struct LookupFinding {
    std::string code;  // "K201" ...: template/CHECKS.md
    int line = 0;      // from 1; 0 for the file as a whole
    check::Severity severity = check::Severity::Error;
    std::string text;
};

// Every finding in line order. `format` may be null: then only the checks that need no
// definition are made. A definition that cannot be checked against (usableFormat) gives one
// error for the whole file and the checks without it.
std::vector<LookupFinding> checkLookupFile(std::string_view content, const LookupFormat* format);

// Every code the lookup-file check gives, in code order.
std::span<const check::CheckCode> lookupCheckCodes();

// The finding in the form of the design check, placed at "FILE:LINE" (or "FILE").
check::Finding placedFinding(std::string_view fileName, const LookupFinding& finding);

}  // namespace kesta::data
