#pragma once
// The design check's cases: one small design per finding, built from a design that runs
// cleanly, with the findings it must report.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "template/DesignCheck.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::checktest {

using check::Severity;

inline ApplicationTemplate startUp() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// Form 1 takes an item number: the smallest design that runs, and reports nothing.
inline ApplicationTemplate runnable() {
    ApplicationTemplate t = startUp();
    t.forms[0].dataType[0] = kTypeText;
    setSlotText(t.forms[0].prompt[0], "Item:");
    return t;
}

// Starts from menu 1: "Receive" leads to form 1, "Count" to form 2 (a quantity line).
inline ApplicationTemplate withMenu() {
    ApplicationTemplate t = runnable();
    t.startFrom = 1;
    setSlotText(t.menus[0].itemName[0], "Receive");
    setSlotText(t.menus[0].itemName[1], "Count");
    t.menus[0].itemNext[0] = targetForm(1);
    t.menus[0].itemNext[1] = targetForm(2);
    t.forms[1].dataType[0] = kTypeInteger;
    setSlotText(t.forms[1].prompt[0], "Qty:");
    return t;
}

// Lookup file 1, fixed length: members of 10, field 1 at 1-5, field 2 at 6-10.
inline void fixedLookup(ApplicationTemplate& t) {
    LookupDefinition& d = t.lookups[0];
    d.memberLength = 10;
    d.fieldCount = 2;
    d.fieldOffset[0] = 1;
    d.fieldLength[0] = 5;
    d.fieldOffset[1] = 6;
    d.fieldLength[1] = 5;
}

inline void delimitedLookup(ApplicationTemplate& t, std::uint8_t len1, std::uint8_t len2) {
    t.extra.delimiter[0] = ',';
    LookupDefinition& d = t.lookups[0];
    d.fieldCount = 2;
    d.fieldLength[0] = len1;
    d.fieldLength[1] = len2;
    computeDelimitedLayout(d, ',');
}

struct Expect {
    std::string code;
    std::string place;  // in the text form's words
    std::string path;   // as kesta-cli dump names it
    Severity severity;
    std::string mention;  // a word the text must hold
};

struct Case {
    const char* name;
    std::function<ApplicationTemplate()> design;
    std::vector<Expect> expected;  // empty: the design must report nothing
};

inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Every case, grouped by the part of the design it checks.
const std::vector<Case>& designCheckCases();

}  // namespace kesta::checktest
