#pragma once
// What changed between two designs, one line each, in the words of the text form:
//   form 2 line 3: max length 5 -> 8
//   menu 1 item 4: added "4.Returns" -> form 4
//   barcode.code39: on -> off
//   pages.welcome row 2: "HELLO" -> "WELCOME"
//   residue 2542: 00 -> 03
//   set when the design was tried or downloaded:
//   runtime.form1.current_line: 0 -> 3
// Bytes behind a text's terminator are no part of a design and are not compared; the
// password's value is never shown ("password: changed").

#include <string>
#include <vector>

#include "template/DesignText.h"

namespace kesta::text {

struct DiffOptions {
    bool ignoreRuntime = false;  // leave out the run-time and derived bytes
};

// The changes; those of the run-time and derived bytes come last, under the line
// kRuntimeHeading, as "runtime.form1.current_line: 0 -> 3".
std::vector<std::string> diffDesigns(const DesignFile& before, const DesignFile& after,
                                     const DiffOptions& options = {});

inline constexpr const char* kRuntimeHeading = "set when the design was tried or downloaded:";

}  // namespace kesta::text
