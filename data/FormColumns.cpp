/*
 * Turns the input lines of one form into column names, in line order, each prompt trimmed and
 * converted from Latin-1 to UTF-8; a form number out of range gives nothing.
 */
#include "data/FormColumns.h"

#include "data/DataFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::data {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<std::vector<std::string>> formColumnNames(const ApplicationTemplate& design,
                                                        int form) {
    if (form < 1 || form > kFormCount) return {};
    const FormRecord& f = design.forms[form - 1];
    std::vector<std::string> names;
    for (int line = 0; line < kLineCount; ++line) {
        if (!countsAsInputLine(f.dataType[line])) continue;
        std::string_view prompt = trimmed(slotText(f.prompt[line]));
        // The second trim takes the blanks before the colon: "Qty :" becomes "Qty", and a prompt
        // of ":" alone an empty name.
        if (prompt.ends_with(':')) prompt = trimmed(prompt.substr(0, prompt.size() - 1));
        names.push_back(latin1ToUtf8(prompt));
    }
    if (names.empty()) return {};
    return names;
}

}  // namespace kesta::data
