/*
 * Decides from a line's type and its form's font what the user may edit, and carries the edited
 * forms into the template.
 */
#include "editor/FormRules.h"

#include "template/TemplateRules.h"

namespace kesta::editor {

LineEnables lineEnables(std::uint8_t dataType, std::uint8_t font, int line) {
    // A default LineEnables has every control off. Font 0 skips the test, so no line is cut off
    // there.
    if (font != 0 && line > lineCount(font)) return {};
    const std::uint8_t t = dataType;
    const bool input = takesInput(t);
    LineEnables e;
    e.dataType = true;
    e.prompt = t != kTypeNil && t != kTypeExtension;
    e.inputSource = input;
    e.minLength = input && t != kTypeBoolean;
    e.lineLookup = input || t == kTypeLookup;
    e.more = input || t == kTypeFixedData || t == kTypeLookup;
    return e;
}

PropertiesKind propertiesKind(std::uint8_t dataType) {
    if (dataType == kTypeLookup) return PropertiesKind::Lookup;
    // Relies on the type codes from text to fixed data being consecutive.
    if ((dataType >= kTypeText && dataType <= kTypeFixedData) || dataType == kTypeBoolean)
        return PropertiesKind::Field;
    return PropertiesKind::None;
}

void applyForms(SheetContext& context, const FormSet& work) {
    ApplicationTemplate& t = context.store.data;
    for (int f = 0; f < kFormCount; ++f) t.forms[f] = work[static_cast<std::size_t>(f)];
    context.store.modified = true;
    // The derived values come after the copy, so they are worked out from the new records.
    normaliseFormRecords(t);
    computeExtensionLengths(t);
    context.utilityRows = utilityRowsFor(t);
    context.restartRequested = true;
}

}  // namespace kesta::editor
