// Writes COUNT.ATX, the stock-count design that the user guide builds by hand in the editor:
// menu 1 "WAREHOUSE" starts the design, its first item opens form 1, which asks for an item
// code and a quantity and then starts again for the next item. The screenshots script runs
// this so that the guide's pictures show the same design the guide describes.

#include <cstdio>
#include <string>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace {

using namespace kesta;

void countForm(FormRecord& f) {
    f.escTarget = targetMenu(1);   // Esc goes back to the menu
    f.nextTarget = targetForm(1);  // a finished record starts the form again

    f.dataType[0] = kTypePrompt;
    setSlotText(f.prompt[0], "COUNT STOCK");

    f.dataType[1] = kTypeText;  // item code: scanned or typed
    setSlotText(f.prompt[1], "Item:");
    f.inputSource[1] = 2;
    f.minLength[1] = 1;
    f.maxLength[1] = 13;

    f.dataType[2] = kTypeInteger;  // quantity: typed
    setSlotText(f.prompt[2], "Qty:");
    f.inputSource[2] = 1;
    f.minLength[2] = 1;
    f.maxLength[2] = 5;
}

void warehouseMenu(MenuRecord& m) {
    m.captionOn = 1;
    setSlotText(m.caption, "WAREHOUSE");
    setSlotText(m.itemName[0], "1.Count stock");
    m.itemNext[0] = targetForm(1);
    setSlotText(m.itemName[1], "2.Main menu");
    m.itemNext[1] = kTargetMain;
    m.escTarget = kTargetMain;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ATX\n", argv[0]);
        return 2;
    }
    ApplicationTemplate t{};
    newTemplate(t);
    t.startFrom = 1;  // menu 1
    countForm(t.forms[0]);
    warehouseMenu(t.menus[0]);
    if (const Status written = writeTemplateFile(t, argv[1]); !written) {
        std::fprintf(stderr, "%s: %s\n", argv[1], written.reason().c_str());
        return 1;
    }
    return 0;
}
