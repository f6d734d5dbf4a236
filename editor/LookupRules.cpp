#include "editor/LookupRules.h"

#include <algorithm>

#include "editor/NumberText.h"
#include "template/TemplateRules.h"
#include "ui/Translatable.h"

namespace kesta::editor {

LookupCopy copyLookups(const ApplicationTemplate& t) {
    LookupCopy c;
    std::copy(std::begin(t.lookups), std::end(t.lookups), std::begin(c.defs));
    std::copy(std::begin(t.extra.delimiter), std::end(t.extra.delimiter), std::begin(c.delimiter));
    std::copy(std::begin(t.extra.lookupUpload), std::end(t.extra.lookupUpload),
              std::begin(c.lookupUpload));
    std::copy(std::begin(t.extra.noMatchAction), std::end(t.extra.noMatchAction),
              std::begin(c.noMatchAction));
    return c;
}

void applyLookupPage(ApplicationTemplate& t, LookupCopy& c) {
    // The layout is done in the copy before it is written, so the template receives the finished
    // definitions; a file with delimiter 0 keeps its typed offsets.
    for (int f = 0; f < kLookupCount; ++f)
        if (c.delimiter[f] != 0) computeDelimitedLayout(c.defs[f], c.delimiter[f]);
    std::copy(std::begin(c.defs), std::end(c.defs), std::begin(t.lookups));
    std::copy(std::begin(c.delimiter), std::end(c.delimiter), std::begin(t.extra.delimiter));
    std::copy(std::begin(c.lookupUpload), std::end(c.lookupUpload),
              std::begin(t.extra.lookupUpload));
    std::copy(std::begin(c.noMatchAction), std::end(c.noMatchAction),
              std::begin(t.extra.noMatchAction));
}

NumberEditStep lookupNumberEdit(std::string_view text, unsigned limit) {
    auto n = readUnsigned(text);
    // Empty text stores 0 but stays empty, so the user can clear the edit and type on; "x" stores
    // 0 and asks for the rewrite.
    if (!n) return {std::uint8_t{0}, !text.empty()};
    if (*n > limit) return {};
    return {static_cast<std::uint8_t>(*n), false};
}

LookupRowEnable lookupRowEnable(int field, int fieldCount, bool offsetsLocked) {
    // With a fieldCount of 3, fields 0 to 2 are in use and 3 to 7 are closed.
    const bool used = field < fieldCount;
    return {used && !offsetsLocked, used, used};
}

std::string_view lengthColumnTitle(bool delimiterMode) {
    return delimiterMode ? KESTA_TRANSLATE_NOOP("Editor", "Max Length")
                         : KESTA_TRANSLATE_NOOP("Editor", "   Length");
}

std::uint8_t delimiterOnChoice(std::string_view asciiEditText) {
    auto n = readUnsigned(asciiEditText);
    // "59" gives 59, while "0", "300" and an empty text give 44.
    if (n && *n != 0 && *n <= kDelimiterLimit) return static_cast<std::uint8_t>(*n);
    return kDefaultDelimiter;
}

}  // namespace kesta::editor
