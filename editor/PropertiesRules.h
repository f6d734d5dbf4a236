#pragma once
// The field properties dialogs' rules that need no widget: the adjustments of the partial
// barcode numbers, the flag toggle and which controls are enabled.

#include <cstdint>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

// A start position of 0 becomes 1; a maximum partial length of 0 or above 50 becomes 50.
// Run on `line` (1-8) when the field properties dialog opens and again on its OK.
void adjustPartialBarcode(FormRecord& record, int line);

// A check box click: 0 becomes 1, anything else becomes 0.
inline void toggleFlag(std::uint8_t& flag) {
    flag = flag == 0 ? 1 : 0;
}

// The field properties dialog (lines of type 1-5 and 9): the check boxes are always enabled,
// each edit follows its own flag.
struct FieldPropertiesEnables {
    bool fixedLength = false;  // and the alignment list
    bool initialText = false;
    bool prefixCode = false;
    bool suffixCode = false;
    bool partial = false;  // start position and maximum length
    bool leadingCode = false;
    bool operator==(const FieldPropertiesEnables&) const = default;
};
FieldPropertiesEnables fieldPropertiesEnables(const FormRecord& record, int line);

// The lookup-line dialog: "Save field data" (initialFlag) enables the three check boxes
// below it; their edits follow their own flags only, whatever "Save field data" says.
struct LookupPropertiesEnables {
    bool fixLength = false;  // check boxes
    bool prefixFlag = false;
    bool suffixFlag = false;
    bool fixedLength = false;  // and the alignment list
    bool prefixCode = false;
    bool suffixCode = false;
    bool operator==(const LookupPropertiesEnables&) const = default;
};
LookupPropertiesEnables lookupPropertiesEnables(const FormRecord& record, int line);

}  // namespace kesta::editor
