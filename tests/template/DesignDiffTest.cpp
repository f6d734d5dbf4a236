// The plain-words diff: one line per change, in the words of the text form, and nothing for
// bytes that are no part of a design.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "template/DesignDiff.h"
#include "template/DesignText.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;
using Lines = std::vector<std::string>;

namespace {

ApplicationTemplate freshDesign() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// Lays the file out as the signature in bytes 0 to 7, the template from byte 8 and zeros behind
// it. The template has to fit into the 10588 bytes left after the signature. The result is
// dereferenced unchecked, which holds because designFromFile accepts this signature.
text::DesignFile fileOf(const ApplicationTemplate& t) {
    std::vector<std::uint8_t> b(10596, 0);
    std::memcpy(b.data(), "T2x-4.00", 8);
    std::memcpy(b.data() + 8, &t, sizeof t);
    return *text::designFromFile(b);
}

// Changes a copy and puts both designs through fileOf, so signature and tail are equal and each
// line returned comes from the change alone.
Lines diffOf(const ApplicationTemplate& a,
             const std::function<void(ApplicationTemplate&)>& change) {
    ApplicationTemplate b = a;
    change(b);
    return text::diffDesigns(fileOf(a), fileOf(b));
}

}  // namespace

TEST(DesignDiff, NamesEachChangeInTheWordsOfTheTextForm) {
    ApplicationTemplate a = freshDesign();
    a.forms[1].dataType[2] = kTypeInteger;
    a.forms[1].maxLength[2] = 5;
    setSlotText(a.welcomePage.row[1], "HELLO");
    const Lines lines = diffOf(a, [](ApplicationTemplate& b) {
        b.forms[1].maxLength[2] = 8;
        setSlotText(b.menus[0].itemName[3], "4.Returns");
        b.menus[0].itemNext[3] = targetForm(4);
        b.barcode.bytes[0] &= 0x7F;  // Code 39 off
        setSlotText(b.welcomePage.row[1], "WELCOME");
    });
    // An item that had no name before gives one line for its name and target together.
    EXPECT_EQ(
        lines,
        (Lines{"form 2 line 3: max length 5 -> 8", "menu 1 item 4: added \"4.Returns\" -> form 4",
               "barcode.code39: on -> off", "pages.welcome row 2: \"HELLO\" -> \"WELCOME\""}));
}

TEST(DesignDiff, OneLinePerKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(ApplicationTemplate&)> change;
        Lines lines;
    };
    // Each case starts from this design. Item 1 of menu 3 is filled in so that there is something
    // to remove or retarget.
    ApplicationTemplate a = freshDesign();
    setSlotText(a.menus[2].itemName[0], "1.Stock");
    a.menus[2].itemNext[0] = targetMenu(3);
    const Case cases[] = {
        {"start", [](ApplicationTemplate& b) { b.startFrom = 1; }, {"start: form 1 -> menu 1"}},
        {"a form's header",
         [](ApplicationTemplate& b) { b.forms[0].escTarget = targetMenu(2); },
         {"form 1: esc Main -> menu 2"}},
        {"a removed item",
         [](ApplicationTemplate& b) { b.menus[2].itemName[0][0] = 0; },
         {"menu 3 item 1: removed \"1.Stock\" -> menu 3"}},
        {"an item's target",
         [](ApplicationTemplate& b) { b.menus[2].itemNext[0] = kTargetMain; },
         {"menu 3 item 1: next menu 3 -> Main"}},
        {"a wedge list",
         [](ApplicationTemplate& b) { b.barcode.bytes[3] = 26; },
         {"wedge.keyboard_type: PCAT (US) -> PS2-30"}},
        {"a parameter dialog",
         [](ApplicationTemplate& b) { b.barcode.bytes[5] |= 0x40; },
         {"barcode.code39_parameters.verify_checksum: off -> on"}},
        {"a lookup file",
         [](ApplicationTemplate& b) { b.lookups[1].fieldLength[1] = 5; },
         {"2nd lookup file: lengths [0, 0, 0, 0, 0, 0, 0, 0] -> [0, 5, 0, 0, 0, 0, 0, 0]"}},
        {"a lookup line",
         [](ApplicationTemplate& b) {
             b.forms[0].dataType[0] = kTypeLookup;
             // The flag is named after the line's type: on a lookup line it reads as save field
             // data, so the type is changed along with it.
             b.forms[0].initialFlag[0] = 1;
         },
         {"form 1 line 1: type nil -> lookup", "form 1 line 1: save field data off -> on"}},
        {"the password",
         [](ApplicationTemplate& b) { setSlotText(b.password, "1234"); },
         {"password: changed"}},
        {"run-time and derived bytes, last under their heading",
         [](ApplicationTemplate& b) {
             // The run-time bytes are set first here, yet they are listed last, under their
             // heading, and the form's before the menu's.
             b.menus[1].itemCount = 2;
             b.forms[0].currentLine = 3;
             b.forms[0].dataType[0] = kTypeText;
         },
         {"form 1 line 1: type nil -> text", "set when the design was tried or downloaded:",
          "runtime.form1.current_line: 0 -> 3", "runtime.menu2.item_count: 0 -> 2"}},
        {"a value no list has",
         [](ApplicationTemplate& b) { b.forms[0].dataType[0] = 42; },
         {"form 1 line 1: type nil -> 42"}},
        {"leftovers behind a text",
         [](ApplicationTemplate& b) { std::memcpy(b.menus[2].itemName[0] + 8, "junk", 4); },
         {}},
    };
    // The leftovers case expects no line: "1.Stock" ends with its terminator at index 7, so the
    // bytes written from index 8 on are no part of the text.
    for (const Case& c : cases) EXPECT_EQ(diffOf(a, c.change), c.lines) << c.name;
}

TEST(DesignDiff, ComparesATextWithTheFileItWasMadeFrom) {
    ApplicationTemplate a = freshDesign();
    setSlotText(a.menus[0].caption, "WAREHOUSE");
    const text::DesignFile file = fileOf(a);
    const text::BuildResult built = text::buildDesign(text::designText(file));
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(text::diffDesigns(file, *text::designFromFile(built.bytes)), Lines{});

    // A cut at 10000 takes off the password and the extra block too, yet the size is the one line
    // reported.
    std::vector<std::uint8_t> shorter(file.bytes.begin(), file.bytes.begin() + 10000);
    EXPECT_EQ(text::diffDesigns(file, *text::designFromFile(shorter)),
              (Lines{"residue size: 10596 -> 10000"}));
}
