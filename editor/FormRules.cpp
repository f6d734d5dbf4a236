#include "editor/FormRules.h"

#include "template/TemplateRules.h"

namespace kesta::editor {

LineEnables lineEnables(std::uint8_t dataType, std::uint8_t font, int line) {
    if (font != 0 && line > lineCount(font)) return {};
    const std::uint8_t t = dataType;
    const bool input = (t >= kTypeText && t <= kTypeLetter);
    LineEnables e;
    e.dataType = true;
    e.prompt = t != kTypeNil && t != kTypeExtension;
    e.inputSource = input || t == kTypeBoolean;
    e.minLength = input;
    e.lineLookup = input || t == kTypeLookup || t == kTypeBoolean;
    e.more = input || t == kTypeFixedData || t == kTypeLookup || t == kTypeBoolean;
    return e;
}

PropertiesKind propertiesKind(std::uint8_t dataType) {
    if (dataType == kTypeLookup) return PropertiesKind::Lookup;
    if ((dataType >= kTypeText && dataType <= kTypeFixedData) || dataType == kTypeBoolean)
        return PropertiesKind::Field;
    return PropertiesKind::None;
}

void applyForms(SheetContext& context, const FormSet& work) {
    ApplicationTemplate& t = context.store.data;
    for (int f = 0; f < kFormCount; ++f) t.forms[f] = work[static_cast<std::size_t>(f)];
    context.store.modified = true;
    normaliseFormRecords(t);
    computeExtensionLengths(t);
    context.utilityRows = isLookupDefined(t.lookups[0]) ? 8 : 7;
    context.restartRequested = true;
}

}  // namespace kesta::editor
