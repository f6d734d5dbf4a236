// Writes ITEMS.ATX, the design of the guide's lookup example: the stock-count form of
// COUNT.ATX, which now looks the scanned item up in lookup file 1. Lookup file 1 is in fixed
// length: members of 36 characters, the item code in characters 1-13 (the key), the name in
// 14-29 and the price in 30-36.

#include <cstdio>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace {

using namespace kesta;

void countForm(FormRecord& f) {
    f.escTarget = kTargetMain;
    f.nextTarget = targetForm(1);
    f.lookupFile = 1;

    f.dataType[0] = kTypePrompt;
    setSlotText(f.prompt[0], "COUNT STOCK");

    f.dataType[1] = kTypeText;  // item code, looked up by the key field
    setSlotText(f.prompt[1], "Item:");
    f.inputSource[1] = 2;
    f.minLength[1] = 1;
    f.maxLength[1] = 13;
    f.lineLookup[1] = 1;  // field 1

    f.dataType[2] = kTypeInteger;
    setSlotText(f.prompt[2], "Qty:");
    f.inputSource[2] = 1;
    f.minLength[2] = 1;
    f.maxLength[2] = 5;
}

void itemsLookup(LookupDefinition& d) {
    d.memberLength = 36;
    d.fieldCount = 3;
    d.keyField = 0;
    const std::uint8_t offsets[] = {1, 14, 30}, lengths[] = {13, 16, 7};
    for (int k = 0; k < 3; ++k) {
        d.fieldOffset[k] = offsets[k];
        d.fieldLength[k] = lengths[k];
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ATX\n", argv[0]);
        return 2;
    }
    ApplicationTemplate t{};
    newTemplate(t);
    countForm(t.forms[0]);
    itemsLookup(t.lookups[0]);
    if (const Status written = writeTemplateFile(t, argv[1]); !written) {
        std::fprintf(stderr, "%s: %s\n", argv[1], written.reason().c_str());
        return 1;
    }
    return 0;
}
