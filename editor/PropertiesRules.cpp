/*
 * Adjusts and reads the settings of one form line, turning its 1-based number into an array index
 * and taking any nonzero flag as set.
 */
#include "editor/PropertiesRules.h"

#include "editor/EditRules.h"

namespace kesta::editor {

// Numbers already in range stay, so a second run changes nothing: start 3 with length 20 is kept,
// length 60 becomes 50.
void adjustPartialBarcode(FormRecord& record, int line) {
    const int i = line - 1;
    if (record.partialStart[i] == 0) record.partialStart[i] = 1;
    if (record.partialMaxLength[i] == 0 || record.partialMaxLength[i] > kMaxInputLength)
        record.partialMaxLength[i] = kMaxInputLength;
}

FieldPropertiesEnables fieldPropertiesEnables(const FormRecord& r, int line) {
    const int i = line - 1;
    // Filled by position: the order must match the struct's members.
    return {r.fixLength[i] != 0,  r.initialFlag[i] != 0, r.prefixFlag[i] != 0,
            r.suffixFlag[i] != 0, r.partialFlag[i] != 0, r.leadingFlag[i] != 0};
}

LookupPropertiesEnables lookupPropertiesEnables(const FormRecord& r, int line) {
    const int i = line - 1;
    const bool save = r.initialFlag[i] != 0;
    return {save, save, save, r.fixLength[i] != 0, r.prefixFlag[i] != 0, r.suffixFlag[i] != 0};
}

}  // namespace kesta::editor
