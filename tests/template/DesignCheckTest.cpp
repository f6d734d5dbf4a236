// The design check: one small design per finding, built from a design that runs cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "template/DesignCheck.h"
#include "template/TemplateDump.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;
using check::Severity;

namespace {

ApplicationTemplate startUp() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// Form 1 takes an item number: the smallest design that runs, and reports nothing.
ApplicationTemplate runnable() {
    ApplicationTemplate t = startUp();
    t.forms[0].dataType[0] = kTypeText;
    setSlotText(t.forms[0].prompt[0], "Item:");
    return t;
}

// Starts from menu 1: "Receive" leads to form 1, "Count" to form 2 (a quantity line).
ApplicationTemplate withMenu() {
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
void fixedLookup(ApplicationTemplate& t) {
    LookupDefinition& d = t.lookups[0];
    d.memberLength = 10;
    d.fieldCount = 2;
    d.fieldOffset[0] = 1;
    d.fieldLength[0] = 5;
    d.fieldOffset[1] = 6;
    d.fieldLength[1] = 5;
}

void delimitedLookup(ApplicationTemplate& t, std::uint8_t len1, std::uint8_t len2) {
    t.extra.delimiter[0] = ',';
    LookupDefinition& d = t.lookups[0];
    d.fieldCount = 2;
    d.fieldLength[0] = len1;
    d.fieldLength[1] = len2;
    computeDelimitedLayout(d, ',');
}

struct Expect {
    std::string place;
    Severity severity;
    std::string mention;  // a word the text must hold
};

struct Case {
    const char* name;
    std::function<ApplicationTemplate()> design;
    std::vector<Expect> expected;  // empty: the design must report nothing
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // ---- The start item ----
        {"StartFormWithoutInputLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[0] = kTypePrompt;
             return t;
         },
         {{"startFrom", Severity::Error, "form 1"}}},
        {"StartMenuWithoutItems",
         [] {
             auto t = runnable();
             t.startFrom = 1;
             setSlotText(t.menus[0].itemName[0], "   ");
             return t;
         },
         {{"startFrom", Severity::Error, "menu 1"}}},
        {"LargeFontStartFormWhoseOnlyInputIsDropped",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             t.forms[0].dataType[0] = kTypePrompt;
             t.forms[0].dataType[5] = kTypeText;
             return t;
         },
         {{"startFrom", Severity::Error, "input line"},
          {"forms[1].lines[6]", Severity::Warning, "large font"}}},
        {"MenuStartRunsCleanly", [] { return withMenu(); }, {}},

        // ---- Menus ----
        {"MenuItemAfterABlankItem",
         [] {
             auto t = withMenu();
             setSlotText(t.menus[0].itemName[1], " ");
             setSlotText(t.menus[0].itemName[2], "Count");
             t.menus[0].itemNext[2] = targetForm(2);
             return t;
         },
         {{"menus[1].items[3]", Severity::Warning, "item 2"}}},
        {"MenuOfNineRowsWithItsCaption",
         [] {
             auto t = withMenu();
             t.menus[0].captionOn = 1;
             setSlotText(t.menus[0].caption, "Stock");
             for (int i = 0; i < 8; ++i) {
                 setSlotText(t.menus[0].itemName[i], "Item " + std::to_string(i + 1));
                 t.menus[0].itemNext[i] = targetForm(1);
             }
             return t;
         },
         {{"menus[1]", Severity::Warning, "9 rows"}}},
        {"MenuOfEightRowsWithItsCaptionFits",
         [] {
             auto t = withMenu();
             t.menus[0].captionOn = 1;
             for (int i = 0; i < 7; ++i) {
                 setSlotText(t.menus[0].itemName[i], "Item " + std::to_string(i + 1));
                 t.menus[0].itemNext[i] = targetForm(1);
             }
             return t;
         },
         {}},
        {"MenuOfTenItems",
         [] {
             auto t = withMenu();
             for (int i = 0; i < 10; ++i) {
                 setSlotText(t.menus[0].itemName[i], "Item " + std::to_string(i + 1));
                 t.menus[0].itemNext[i] = targetForm(1);
             }
             return t;
         },
         {{"menus[1]", Severity::Warning, "10 rows"}}},
        {"ItemLeadingToAnEmptyForm",
         [] {
             auto t = withMenu();
             t.menus[0].itemNext[1] = targetForm(3);
             return t;
         },
         {{"menus[1].items[2].itemNext", Severity::Warning, "form 3"}}},
        {"ItemLeadingToAnEmptyMenu",
         [] {
             auto t = withMenu();
             t.menus[0].itemNext[1] = targetMenu(2);
             return t;
         },
         {{"menus[1].items[2].itemNext", Severity::Warning, "menu 2"}}},
        {"MenuEscLeadingToAnEmptyMenu",
         [] {
             auto t = withMenu();
             t.menus[0].escTarget = targetMenu(3);
             return t;
         },
         {{"menus[1].escTarget", Severity::Warning, "menu 3"}}},
        {"FormEscLeadingToAnEmptyForm",
         [] {
             auto t = runnable();
             t.forms[0].escTarget = targetForm(4);
             return t;
         },
         {{"forms[1].escTarget", Severity::Warning, "form 4"}}},
        {"FormNextLeadingToAnEmptyMenu",
         [] {
             auto t = runnable();
             t.forms[0].nextTarget = targetMenu(10);
             return t;
         },
         {{"forms[1].nextTarget", Severity::Warning, "menu 10"}}},
        {"DestinationCodeBeyondTheMenus",
         [] {
             auto t = runnable();
             t.forms[0].nextTarget = 21;
             return t;
         },
         {{"forms[1].nextTarget", Severity::Error, "21"}}},
        {"PlacesNotReachedAreNotFollowed",
         [] {
             auto t = runnable();
             setSlotText(t.menus[4].itemName[0], "Unused");
             t.menus[4].itemNext[0] = targetForm(9);
             t.forms[6].dataType[0] = kTypePrompt;
             return t;
         },
         {}},

        // ---- Forms ----
        {"FormReachedFromAMenuWithoutInputLine",
         [] {
             auto t = withMenu();
             t.forms[1].dataType[0] = kTypePrompt;
             return t;
         },
         {{"forms[2]", Severity::Warning, "no input line"}}},
        {"FormReachedByNextWithoutInputLine",
         [] {
             auto t = runnable();
             t.forms[0].nextTarget = targetForm(2);
             t.forms[1].dataType[0] = kTypeFixedData;
             setSlotText(t.forms[1].prompt[0], "Thank you");
             return t;
         },
         {{"forms[2]", Severity::Warning, "no input line"}}},
        {"ExtensionUnderAPromptLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[1] = kTypePrompt;
             setSlotText(t.forms[0].prompt[1], "Note");
             t.forms[0].dataType[2] = kTypeExtension;
             return t;
         },
         {{"forms[1].lines[3].dataType", Severity::Warning, "prompt"}}},
        {"ExtensionUnderACounterLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[1] = kTypeCounter;
             t.forms[0].dataType[2] = kTypeExtension;
             return t;
         },
         {{"forms[1].lines[3].dataType", Severity::Warning, "counter"}}},
        {"ExtensionOnLine1",
         [] {
             auto t = runnable();
             t.forms[0].dataType[0] = kTypeExtension;
             t.forms[0].dataType[1] = kTypeText;
             return t;
         },
         {{"forms[1].lines[1].dataType", Severity::Warning, "line 1"}}},
        {"ExtensionChainUnderATextLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[1] = kTypeExtension;
             t.forms[0].dataType[2] = kTypeExtension;
             return t;
         },
         {}},
        {"PromptLongerThanTheLargeFont",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             setSlotText(t.forms[0].prompt[0], "Item number ....");  // 16
             return t;
         },
         {{"forms[1].lines[1].prompt", Severity::Warning, "15"}}},
        {"PromptOfTheLargeFontsWidth",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             setSlotText(t.forms[0].prompt[0], "Item number ...");  // 15
             return t;
         },
         {}},
        {"PromptOf21CharactersFromAFile",
         [] {
             auto t = runnable();
             for (char& c : t.forms[0].prompt[0]) c = 'P';  // no terminator in the slot
             return t;
         },
         {{"forms[1].lines[1].prompt", Severity::Warning, "21 characters"}}},
        {"LargeFontLineBeyondLine4",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             t.forms[0].dataType[4] = kTypePrompt;
             return t;
         },
         {{"forms[1].lines[5]", Severity::Warning, "line 5"}}},

        // ---- Lookup files ----
        {"FixedLengthLookupRunsCleanly",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].lookupFile = 1;
             t.forms[0].lineLookup[0] = 18;  // "+field 2"
             return t;
         },
         {}},
        {"KeyFieldBeyondTheFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.lookups[0].keyField = 2;
             return t;
         },
         {{"lookups[1].keyField", Severity::Error, "field 3"}}},
        {"OverlappingFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.lookups[0].fieldLength[0] = 6;
             return t;
         },
         {{"lookups[1].fields[2]", Severity::Warning, "characters 1 to 6"}}},
        {"MemberShorterThanItsFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.lookups[0].memberLength = 8;
             return t;
         },
         {{"lookups[1].memberLength", Severity::Error, "6 to 10"}}},
        {"FieldsWithoutAMemberLength",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.lookups[0].memberLength = 0;
             return t;
         },
         {{"lookups[1].memberLength", Severity::Error, "not defined"}}},
        {"DelimitedFileWithoutFields",
         [] {
             auto t = runnable();
             t.extra.delimiter[1] = ';';
             return t;
         },
         {{"lookups[2].fieldCount", Severity::Warning, "no fields"}}},
        {"DelimitedFieldsBeyond250",
         [] {
             auto t = runnable();
             delimitedLookup(t, 200, 60);
             return t;
         },
         {{"lookups[1]", Severity::Error, "261"}}},
        {"DelimitedFieldsOfExactly250",
         [] {
             auto t = runnable();
             delimitedLookup(t, 200, 49);
             return t;
         },
         {}},
        {"LineUsingAFieldTheFileDoesNotHave",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].lookupFile = 1;
             t.forms[0].lineLookup[0] = 19;  // "+field 3"
             return t;
         },
         {{"forms[1].lines[1].lineLookup", Severity::Error, "+field 3"}}},
        {"LookupLineOfAFormWithoutLookupFile",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].dataType[1] = kTypeLookup;
             t.forms[0].lineLookup[1] = 1;
             return t;
         },
         {{"forms[1].lines[2].lineLookup", Severity::Error, "no lookup file"}}},
        {"LineUsingAnUndefinedLookupFile",
         [] {
             auto t = runnable();
             t.forms[0].lookupFile = 2;
             t.forms[0].lineLookup[0] = 1;
             return t;
         },
         {{"forms[1].lines[1].lineLookup", Severity::Error, "lookup file 2"}}},

        // ---- Codes ----
        {"PrefixCodeListAbove255",
         [] {
             auto t = runnable();
             t.forms[0].prefixFlag[0] = 1;
             setSlotText(t.forms[0].prefixCode[0], "7 300");
             return t;
         },
         {{"forms[1].lines[1].prefixCode", Severity::Error, "300"}}},
        {"SuffixCodeListAbove255",
         [] {
             auto t = runnable();
             t.forms[0].suffixFlag[0] = 1;
             setSlotText(t.forms[0].suffixCode[0], "256");
             return t;
         },
         {{"forms[1].lines[1].suffixCode", Severity::Error, "256"}}},
        {"CodeListsThatConvertOrAreText",
         [] {
             auto t = runnable();
             t.forms[0].prefixFlag[0] = t.forms[0].suffixFlag[0] = 1;
             setSlotText(t.forms[0].prefixCode[0], "13 10 255");
             setSlotText(t.forms[0].suffixCode[0], "A300");
             setSlotText(t.forms[0].prefixCode[1], "999");  // flag off: sent as text
             return t;
         },
         {}},
        {"SixCharacterLeadingCode",
         [] {
             auto t = runnable();
             t.forms[0].leadingFlag[0] = 1;
             setSlotText(t.forms[0].leadingCode[0], "ABC123", true);
             return t;
         },
         {{"forms[1].lines[1].leadingCode", Severity::Warning, "ABC123"}}},
        {"FiveCharacterLeadingCode",
         [] {
             auto t = runnable();
             t.forms[0].leadingFlag[0] = 1;
             setSlotText(t.forms[0].leadingCode[0], "ABC12", true);
             return t;
         },
         {}},

        // ---- Password ----
        {"PasswordWithALetter",
         [] {
             auto t = runnable();
             setSlotText(t.password, "12a4", true);
             return t;
         },
         {{"password", Severity::Warning, "digits"}}},
        {"TenDigitPassword",
         [] {
             auto t = runnable();
             setSlotText(t.password, "0123456789", true);
             return t;
         },
         {}},
    };
    return all;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DesignCheckCase : public testing::TestWithParam<Case> {};

// A place names a field as `kesta-cli dump` does, or a form, menu, line, item or lookup file
// whose fields the dump lists under it.
bool isDumpPlace(const std::vector<dump::Entry>& entries, const std::string& place) {
    return std::any_of(entries.begin(), entries.end(), [&](const dump::Entry& e) {
        return e.path == place || e.path.rfind(place + ".", 0) == 0;
    });
}

TEST_P(DesignCheckCase, ReportsExactlyItsFindings) {
    const Case& c = GetParam();
    const ApplicationTemplate design = c.design();
    const std::vector<check::Finding> found = check::checkDesign(design);
    const auto entries = dump::dumpTemplate(design);
    for (const auto& f : found) EXPECT_TRUE(isDumpPlace(entries, f.place)) << f.place;
    ASSERT_EQ(found.size(), c.expected.size()) << [&] {
        std::string all;
        for (const auto& f : found) all += "\n" + check::formatFinding("F", f);
        return all;
    }();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].place, c.expected[i].place);
        EXPECT_EQ(found[i].severity, c.expected[i].severity) << found[i].place;
        EXPECT_NE(found[i].text.find(c.expected[i].mention), std::string::npos) << found[i].text;
    }
    EXPECT_EQ(check::hasErrors(found),
              std::any_of(c.expected.begin(), c.expected.end(),
                          [](const Expect& e) { return e.severity == Severity::Error; }));
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignCheckCase, testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(DesignCheck, ANewTemplateReportsOnlyTheStartItem) {
    for (std::uint8_t startFrom : {0, 1}) {
        ApplicationTemplate t = startUp();
        t.startFrom = startFrom;
        const auto found = check::checkDesign(t);
        ASSERT_EQ(found.size(), 1u) << int(startFrom);
        EXPECT_EQ(found[0].place, "startFrom");
        EXPECT_EQ(found[0].severity, Severity::Error);
        EXPECT_NE(found[0].text.find(startFrom ? "menu 1" : "form 1"), std::string::npos);
    }
}

TEST(DesignCheck, NeverShowsThePassword) {
    ApplicationTemplate t = runnable();
    setSlotText(t.password, "zq7x", true);
    const auto found = check::checkDesign(t);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text.find("zq7x"), std::string::npos) << found[0].text;
}

TEST(DesignCheck, FormatsOneLinePerFinding) {
    const check::Finding f{"forms[2].lines[1].prompt", Severity::Warning, "too long"};
    EXPECT_EQ(check::formatFinding("a/b.ATX", f),
              "a/b.ATX: forms[2].lines[1].prompt: warning: too long");
    EXPECT_EQ(check::severityName(Severity::Error), "error");
}

// Whatever bytes a file brings, the check reads inside its slots and tables (the sanitizer
// build watches) and names every place as the dump does.
TEST(DesignCheck, AnyBytesGiveDumpPlaces) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        ApplicationTemplate t = runnable();
        auto* bytes = reinterpret_cast<unsigned char*>(&t);
        for (std::size_t i = 0; i < sizeof t; ++i)
            if (round % 2 == 0 || random() % 8 == 0)
                bytes[i] = static_cast<unsigned char>(random());
        const auto entries = dump::dumpTemplate(t);
        for (const auto& f : check::checkDesign(t)) {
            EXPECT_TRUE(isDumpPlace(entries, f.place)) << f.place;
            EXPECT_FALSE(f.text.empty()) << f.place;
        }
    }
}
