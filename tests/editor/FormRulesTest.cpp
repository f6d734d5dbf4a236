// The form page's enable table, font rule and apply pass; the properties dialogs' rules.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/FormRules.h"
#include "editor/PropertiesRules.h"
#include "template/TemplateRules.h"

namespace kesta::editor {
namespace {

// Columns: type, prompt, input source, min/max, lookup, more.
struct EnableRow {
    std::uint8_t type;
    bool prompt, inputSource, lengths, lookup, more;
};

TEST(LineEnables, FollowTheDataType) {
    const EnableRow table[] = {
        {kTypeNil, false, false, false, false, false},
        {kTypeText, true, true, true, true, true},
        {kTypeInteger, true, true, true, true, true},
        {kTypeReal, true, true, true, true, true},
        {kTypeLetter, true, true, true, true, true},
        {kTypeFixedData, true, false, false, false, true},
        {kTypePrompt, true, false, false, false, false},
        {kTypeLookup, true, false, false, true, true},
        {kTypeExtension, false, false, false, false, false},
        {kTypeBoolean, true, true, false, true, true},
        {kTypeCounter, true, false, false, false, false},
    };
    for (const EnableRow& r : table) {
        // The cast makes a failure print the type as a number; a std::uint8_t would print as a
        // character.
        SCOPED_TRACE(int(r.type));
        // The leading true is the type list, which stays enabled for every type here so that a
        // line can always be given another one.
        const LineEnables want{true, r.prompt, r.inputSource, r.lengths, r.lookup, r.more};
        for (int line = 1; line <= 8; ++line) EXPECT_EQ(lineEnables(r.type, 0, line), want);
        // On the large font the first four lines follow the same table.
        for (int line = 1; line <= 4; ++line) EXPECT_EQ(lineEnables(r.type, 1, line), want);
    }
}

TEST(LineEnables, LargeFontDisablesLinesFiveToEight) {
    // An empty LineEnables has everything off, the type list included. On these lines the font
    // overrides the type, whichever of 0 to 10 it is.
    for (std::uint8_t type = 0; type <= 10; ++type)
        for (int line = 5; line <= 8; ++line)
            EXPECT_EQ(lineEnables(type, 1, line), LineEnables{}) << int(type) << " " << line;
}

TEST(PropertiesKind, ByDataType) {
    EXPECT_EQ(propertiesKind(kTypeLookup), PropertiesKind::Lookup);
    for (std::uint8_t t : {1, 2, 3, 4, 5, 9}) EXPECT_EQ(propertiesKind(t), PropertiesKind::Field);
    for (std::uint8_t t : {0, 6, 8, 10}) EXPECT_EQ(propertiesKind(t), PropertiesKind::None);
}

class ApplyForms : public ::testing::Test {
protected:
    // The working set must be copied after the new template is made. Otherwise applyForms would
    // write blank records over the template's defaults.
    void SetUp() override {
        newTemplate(store.data);
        for (int f = 0; f < kFormCount; ++f)
            work[static_cast<std::size_t>(f)] = store.data.forms[f];
    }
    TemplateStore store;
    SheetContext context{store};
    FormSet work{};
};

TEST_F(ApplyForms, CopiesBackNormalisesAndRequestsRestart) {
    FormRecord& f = work[0];
    f.dataType[0] = kTypeText;
    // The trailing blank counts and is kept. Without it the prompt would have 4 characters, and 40
    // + 4 - 20 would put 24 on the extension line instead of 25.
    std::strcpy(f.prompt[0], "Qty: ");  // 5 characters
    f.maxLength[0] = 40;
    f.dataType[1] = kTypeExtension;
    f.minLength[2] = 60;  // line 3 nil: lengths limited, prompt cleared
    f.maxLength[2] = 70;
    std::strcpy(f.prompt[2], "gone");
    f.lastInputLine = 0;

    applyForms(context, work);

    const FormRecord& t = store.data.forms[0];
    EXPECT_TRUE(store.modified);
    EXPECT_TRUE(context.restartRequested);
    EXPECT_EQ(context.utilityRows, 7);
    EXPECT_EQ(t.dataType[0], kTypeText);
    EXPECT_STREQ(t.prompt[0], "Qty: ");
    EXPECT_EQ(t.maxLength[1], 25);  // 40 + 5 - 20 spill onto the extension line
    EXPECT_EQ(t.maxLength[2], 50);
    // Both lengths are brought down to 50, from 60 and 70, even though the line is nil and shows
    // no input.
    EXPECT_EQ(t.minLength[2], 50);
    EXPECT_EQ(t.prompt[2][0], '\0');
    EXPECT_EQ(t.lastInputLine, 0);  // derived elsewhere, not by the editor
}

// File 1 counts as defined only when member length and field count are both non-zero: 20 and 0
// give 7 rows, 20 and 2 give 8, 0 and 2 give 7 again. Each apply works the number out afresh, so
// it can also go down.
TEST_F(ApplyForms, UtilityRowsFollowLookupFileOne) {
    store.data.lookups[0].memberLength = 20;
    store.data.lookups[0].fieldCount = 0;
    applyForms(context, work);
    EXPECT_EQ(context.utilityRows, 7);
    store.data.lookups[0].fieldCount = 2;
    applyForms(context, work);
    EXPECT_EQ(context.utilityRows, 8);
    store.data.lookups[0].memberLength = 0;
    store.data.lookups[1] = LookupDefinition{10, 2, 0, {}, {}};  // only file 1 counts
    applyForms(context, work);
    EXPECT_EQ(context.utilityRows, 7);
}

TEST(PropertiesRules, PartialBarcodeAdjustment) {
    FormRecord r{};
    struct Case {
        // A start of 0 becomes 1, and a maximum of 0 or above 50 becomes 50. The start has no
        // upper limit here: 200 stays as it is.
        std::uint8_t start, maxLength, wantStart, wantMax;
    };
    const Case cases[] = {
        {0, 0, 1, 50}, {3, 20, 3, 20}, {1, 80, 1, 50}, {7, 50, 7, 50}, {200, 51, 200, 50}};
    for (const Case& c : cases) {
        r.partialStart[2] = c.start;
        r.partialMaxLength[2] = c.maxLength;
        r.partialStart[3] = 0;
        adjustPartialBarcode(r, 3);
        EXPECT_EQ(r.partialStart[2], c.wantStart);
        EXPECT_EQ(r.partialMaxLength[2], c.wantMax);
        EXPECT_EQ(r.partialStart[3], 0);  // other lines untouched
    }
}

TEST(PropertiesRules, ToggleTurnsAnyNonZeroOff) {
    std::uint8_t flag = 0;
    toggleFlag(flag);
    EXPECT_EQ(flag, 1);
    toggleFlag(flag);
    EXPECT_EQ(flag, 0);
    // Going from 7 to 0 rules out flipping just the lowest bit, which would leave 6 and keep the
    // flag on.
    flag = 7;
    toggleFlag(flag);
    EXPECT_EQ(flag, 0);
}

TEST(PropertiesRules, LookupDialogSaveFieldDataGatesOnlyTheCheckBoxes) {
    FormRecord r{};
    r.prefixFlag[0] = 1;
    r.fixLength[0] = 1;
    LookupPropertiesEnables e = lookupPropertiesEnables(r, 1);
    // initialFlag is still 0, so all three check boxes are disabled, although two of their flags
    // are set.
    EXPECT_FALSE(e.fixLength || e.prefixFlag || e.suffixFlag);
    EXPECT_TRUE(e.prefixCode);   // follows its own flag
    EXPECT_TRUE(e.fixedLength);  // likewise
    EXPECT_FALSE(e.suffixCode);
    r.initialFlag[0] = 2;  // any non-zero is on
    e = lookupPropertiesEnables(r, 1);
    EXPECT_TRUE(e.fixLength && e.prefixFlag && e.suffixFlag);
}

}  // namespace
}  // namespace kesta::editor
