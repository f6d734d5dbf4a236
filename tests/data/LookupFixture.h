#pragma once
// The test designs of the lookup tests: lookup file 1 in fixed length, lookup file 2
// delimited by commas, lookup file 3 not defined.

#include "data/LookupFormat.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::test {

// Form 1 asks for an item. File 1, members of 20 characters: code 1-6 (the key), name 7-16, price
// 17-20. File 2, comma-delimited: code (the key, at most 6), name (at most 12), quantity (at most
// 3).
inline ApplicationTemplate lookupDesign() {
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].dataType[0] = kTypeText;  // so that the design itself checks clean
    setSlotText(t.forms[0].prompt[0], "Item:");
    LookupDefinition& fixed = t.lookups[0];
    fixed.memberLength = 20;
    fixed.fieldCount = 3;
    fixed.keyField = 0;
    const std::uint8_t offsets[] = {1, 7, 17}, lengths[] = {6, 10, 4};
    for (int k = 0; k < 3; ++k) {
        fixed.fieldOffset[k] = offsets[k];
        fixed.fieldLength[k] = lengths[k];
    }
    LookupDefinition& delimited = t.lookups[1];
    delimited.fieldCount = 3;
    delimited.keyField = 0;
    delimited.fieldLength[0] = 6;
    delimited.fieldLength[1] = 12;
    delimited.fieldLength[2] = 3;
    t.extra.delimiter[1] = ',';
    computeDelimitedLayout(delimited, ',');
    return t;
}

inline data::LookupFormat fixedFormat() {
    return data::lookupFormat(lookupDesign(), 1);
}
inline data::LookupFormat delimitedFormat() {
    return data::lookupFormat(lookupDesign(), 2);
}

}  // namespace kesta::test
