// The design check's cases (DesignCheckCases.h).
#include "tests/template/DesignCheckCases.h"

namespace kesta::checktest {

// Lists designs to run the check on, with the findings expected for each. An entry has a name, a
// function that takes a base design from runnable() or withMenu() and returns it, mostly with a
// few fields changed, and the findings: code, place, path, severity and a short text. No findings
// means the design must pass. Arrays in the design count from 0 but places and paths from 1, so
// menus[0].itemNext[1] is reported under menus[1].items[2]. The list is built on the first call
// and kept, so callers may hold the reference.
const std::vector<Case>& designCheckCases() {
    static const std::vector<Case> all = {
        // ---- The start item ----
        {"StartFormWithoutInputLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[0] = kTypePrompt;
             return t;
         },
         {{"K101", "start", "startFrom", Severity::Error, "form 1"}}},
        {"StartMenuWithoutItems",
         [] {
             auto t = runnable();
             // 1 names menu 1. The base design starts from form 1, as the case above expects.
             t.startFrom = 1;
             // A name made only of spaces counts as no item, so the menu is empty although its
             // slot holds text.
             setSlotText(t.menus[0].itemName[0], "   ");
             return t;
         },
         {{"K101", "start", "startFrom", Severity::Error, "menu 1"}}},
        {"LargeFontStartFormWhoseOnlyInputIsDropped",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             t.forms[0].dataType[0] = kTypePrompt;
             t.forms[0].dataType[5] = kTypeText;
             return t;
         },
         {{"K101", "start", "startFrom", Severity::Error, "input line"},
          {"K108", "form 1 line 6: type", "forms[1].lines[6]", Severity::Warning, "large font"}}},
        {"MenuStartRunsCleanly", [] { return withMenu(); }, {}},

        // ---- Menus ----
        {"MenuItemAfterABlankItem",
         [] {
             auto t = withMenu();
             // Item 2 is blanked while item 3 is filled in. The finding sits on item 3 and names
             // item 2 as the blank before it.
             setSlotText(t.menus[0].itemName[1], " ");
             setSlotText(t.menus[0].itemName[2], "Count");
             // Form 2 is filled in by withMenu(), so no K103 for an empty target joins the
             // finding.
             t.menus[0].itemNext[2] = targetForm(2);
             return t;
         },
         {{"K106", "menu 1 item 3", "menus[1].items[3]", Severity::Warning, "item 2"}}},
        {"MenuOfNineRowsWithItsCaption",
         [] {
             auto t = withMenu();
             // A caption that is switched on takes a row of its own: 1 + 8 items = 9 rows, one
             // more than fits.
             t.menus[0].captionOn = 1;
             setSlotText(t.menus[0].caption, "Stock");
             for (int i = 0; i < 8; ++i) {
                 setSlotText(t.menus[0].itemName[i], "Item " + std::to_string(i + 1));
                 // Form 1 is filled in, so the added items bring no K103 with them.
                 t.menus[0].itemNext[i] = targetForm(1);
             }
             return t;
         },
         {{"K105", "menu 1", "menus[1]", Severity::Warning, "9 rows"}}},
        {"MenuOfEightRowsWithItsCaptionFits",
         [] {
             auto t = withMenu();
             t.menus[0].captionOn = 1;
             // Seven items and the caption make 8 rows, the largest count that passes.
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
             // The caption is not switched on here, so ten items are 10 rows, not 11.
             for (int i = 0; i < 10; ++i) {
                 setSlotText(t.menus[0].itemName[i], "Item " + std::to_string(i + 1));
                 t.menus[0].itemNext[i] = targetForm(1);
             }
             return t;
         },
         {{"K105", "menu 1", "menus[1]", Severity::Warning, "10 rows"}}},
        {"ItemLeadingToAnEmptyForm",
         [] {
             auto t = withMenu();
             // targetForm() and targetMenu() take numbers from 1, so this is forms[2], which the
             // base design leaves empty.
             t.menus[0].itemNext[1] = targetForm(3);
             return t;
         },
         {{"K103", "menu 1 item 2: next", "menus[1].items[2].itemNext", Severity::Warning,
           "form 3"}}},
        {"ItemLeadingToAnEmptyMenu",
         [] {
             auto t = withMenu();
             // An empty menu as destination has its own code, K104, where an empty form gives
             // K103.
             t.menus[0].itemNext[1] = targetMenu(2);
             return t;
         },
         {{"K104", "menu 1 item 2: next", "menus[1].items[2].itemNext", Severity::Warning,
           "menu 2"}}},
        {"MenuEscLeadingToAnEmptyMenu",
         [] {
             auto t = withMenu();
             // Esc destinations are followed like those of the items. The path names the menu's
             // own field, with no item in it.
             t.menus[0].escTarget = targetMenu(3);
             return t;
         },
         {{"K104", "menu 1: esc", "menus[1].escTarget", Severity::Warning, "menu 3"}}},
        {"FormEscLeadingToAnEmptyForm",
         [] {
             auto t = runnable();
             t.forms[0].escTarget = targetForm(4);
             return t;
         },
         {{"K103", "form 1: esc", "forms[1].escTarget", Severity::Warning, "form 4"}}},
        {"FormNextLeadingToAnEmptyMenu",
         [] {
             auto t = runnable();
             t.forms[0].nextTarget = targetMenu(10);
             return t;
         },
         {{"K104", "form 1: next", "forms[1].nextTarget", Severity::Warning, "menu 10"}}},
        {"DestinationCodeBeyondTheMenus",
         [] {
             auto t = runnable();
             // A raw number, because targetForm() and targetMenu() are for naming real places. 21
             // names neither a form nor a menu, so this is an error and not a K103 or K104
             // warning.
             t.forms[0].nextTarget = 21;
             return t;
         },
         {{"K102", "form 1: next", "forms[1].nextTarget", Severity::Error, "21"}}},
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
             // The menu leads to form 2, whose only input line this was. The start itself is in
             // order, so the code is K107 and not K101.
             t.forms[1].dataType[0] = kTypePrompt;
             return t;
         },
         {{"K107", "form 2", "forms[2]", Severity::Warning, "no input line"}}},
        {"FormReachedByNextWithoutInputLine",
         [] {
             auto t = runnable();
             // Form 2 has to be linked first, since a form that is not reached is not checked.
             t.forms[0].nextTarget = targetForm(2);
             // Fixed data does not count as an input line, so form 2 is filled in and yet has
             // none.
             t.forms[1].dataType[0] = kTypeFixedData;
             setSlotText(t.forms[1].prompt[0], "Thank you");
             return t;
         },
         {{"K107", "form 2", "forms[2]", Severity::Warning, "no input line"}}},
        {"ExtensionUnderAPromptLine",
         [] {
             auto t = runnable();
             t.forms[0].dataType[1] = kTypePrompt;
             setSlotText(t.forms[0].prompt[1], "Note");
             t.forms[0].dataType[2] = kTypeExtension;
             return t;
         },
         {{"K110", "form 1 line 3: type", "forms[1].lines[3].dataType", Severity::Warning,
           "prompt"}}},
        {"ExtensionUnderACounterLine",
         [] {
             auto t = runnable();
             // A counter gives an extension nothing to continue either. The code is the same as
             // for a prompt; only the text tells them apart.
             t.forms[0].dataType[1] = kTypeCounter;
             t.forms[0].dataType[2] = kTypeExtension;
             return t;
         },
         {{"K110", "form 1 line 3: type", "forms[1].lines[3].dataType", Severity::Warning,
           "counter"}}},
        {"ExtensionOnLine1",
         [] {
             auto t = runnable();
             t.forms[0].dataType[0] = kTypeExtension;
             t.forms[0].dataType[1] = kTypeText;
             return t;
         },
         {{"K109", "form 1 line 1: type", "forms[1].lines[1].dataType", Severity::Warning,
           "line 1"}}},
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
             // The large font has room for 15 characters, so 16 is the first length reported.
             setSlotText(t.forms[0].prompt[0], "Item number ....");  // 16
             return t;
         },
         {{"K111", "form 1 line 1: prompt", "forms[1].lines[1].prompt", Severity::Warning, "15"}}},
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
             // All 21 bytes of the slot are filled, so a length search that counted on a zero byte
             // would run on into whatever follows the slot.
             for (char& c : t.forms[0].prompt[0]) c = 'P';  // no terminator in the slot
             return t;
         },
         {{"K111", "form 1 line 1: prompt", "forms[1].lines[1].prompt", Severity::Warning,
           "21 characters"}}},
        {"LargeFontLineBeyondLine4",
         [] {
             auto t = runnable();
             t.forms[0].font = 1;
             t.forms[0].dataType[4] = kTypePrompt;
             return t;
         },
         {{"K108", "form 1 line 5: type", "forms[1].lines[5]", Severity::Warning, "line 5"}}},

        // ---- Lookup files ----
        {"FixedLengthLookupRunsCleanly",
         [] {
             auto t = runnable();
             // Sets up the 1st lookup file with two fields, the second covering characters 6 to
             // 10. Several cases below change one value of it.
             fixedLookup(t);
             // A form names its lookup file by number from 1, not by array index.
             t.forms[0].lookupFile = 1;
             // The "+field" codes are 16 plus the field's number: 18 is field 2, 19 is field 3 and
             // 24 is field 8, the last.
             t.forms[0].lineLookup[0] = 18;  // "+field 2"
             return t;
         },
         {}},
        {"KeyFieldBeyondTheFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             // keyField counts from 0, so 2 means field 3, and the file has only two.
             t.lookups[0].keyField = 2;
             return t;
         },
         {{"K121", "1st lookup file: key field", "lookups[1].keyField", Severity::Error,
           "field 3"}}},
        {"OverlappingFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             // Field 1 now covers characters 1 to 6 while field 2 still starts at 6, so they share
             // one character. The finding is put on field 2, the later one.
             t.lookups[0].fieldLength[0] = 6;
             return t;
         },
         {{"K122", "1st lookup file: offsets", "lookups[1].fields[2]", Severity::Warning,
           "characters 1 to 6"}}},
        {"MemberShorterThanItsFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             // Field 2 ends at character 10, so a member of 8 characters cuts off its last two.
             t.lookups[0].memberLength = 8;
             return t;
         },
         {{"K120", "1st lookup file: member length", "lookups[1].memberLength", Severity::Error,
           "6 to 10"}}},
        {"FieldsWithoutAMemberLength",
         [] {
             auto t = runnable();
             fixedLookup(t);
             // Zero means that no length was given, so K120 comes with "not defined" instead of a
             // range of characters.
             t.lookups[0].memberLength = 0;
             return t;
         },
         {{"K120", "1st lookup file: member length", "lookups[1].memberLength", Severity::Error,
           "not defined"}}},
        {"DelimitedFileWithoutFields",
         [] {
             auto t = runnable();
             // A delimiter alone is enough for the 2nd lookup file to be checked as a delimited
             // one, although it has no fields yet.
             t.extra.delimiter[1] = ';';
             return t;
         },
         {{"K118", "2nd lookup file: number of fields", "lookups[2].fieldCount", Severity::Warning,
           "no fields"}}},
        {"DelimitedFieldsBeyond250",
         [] {
             auto t = runnable();
             // The delimiter between the fields counts too: 200 + 1 + 60 = 261, over the limit of
             // 250.
             delimitedLookup(t, 200, 60);
             return t;
         },
         {{"K119", "1st lookup file: lengths", "lookups[1]", Severity::Error, "261"}}},
        {"DelimitedFieldsOfExactly250",
         [] {
             auto t = runnable();
             // 200 + 1 + 49 = 250, exactly the limit, which still passes.
             delimitedLookup(t, 200, 49);
             return t;
         },
         {}},
        {"LineUsingAFieldTheFileDoesNotHave",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].lookupFile = 1;
             // 19 is a proper entry of the list, but this file has only two fields, hence K117 and
             // not K114.
             t.forms[0].lineLookup[0] = 19;  // "+field 3"
             return t;
         },
         {{"K117", "form 1 line 1: lookup field", "forms[1].lines[1].lineLookup", Severity::Error,
           "+field 3"}}},
        {"LookupLineOfAFormWithoutLookupFile",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].dataType[1] = kTypeLookup;
             // lookupFile is not set in this case, so the line asks for a field with no file to
             // take it from. The finding goes to the line, not to the form.
             t.forms[0].lineLookup[1] = 1;
             return t;
         },
         {{"K115", "form 1 line 2: lookup field", "forms[1].lines[2].lineLookup", Severity::Error,
           "no lookup file"}}},
        {"LookupCodeBeyondTheFields",
         [] {
             auto t = runnable();
             fixedLookup(t);
             t.forms[0].lookupFile = 1;
             // A code off the list gives K114 alone, with no K117 for a missing field on top.
             t.forms[0].lineLookup[0] = 25;  // from a file: the list ends at "+field 8" (24)
             return t;
         },
         {{"K114", "form 1 line 1: lookup field", "forms[1].lines[1].lineLookup", Severity::Error,
           "25"}}},
        {"LineUsingAnUndefinedLookupFile",
         [] {
             auto t = runnable();
             // Only a number is given here and no file 2 is set up. K116 is for a form whose file
             // is undefined, K115 for a form that names none.
             t.forms[0].lookupFile = 2;
             t.forms[0].lineLookup[0] = 1;
             return t;
         },
         {{"K116", "form 1 line 1: lookup field", "forms[1].lines[1].lineLookup", Severity::Error,
           "lookup file 2"}}},

        // ---- Codes ----
        {"PrefixCodeListAbove255",
         [] {
             auto t = runnable();
             t.forms[0].prefixFlag[0] = 1;
             // With the flag on, a code made of numbers is read as a list of byte values. 7 fits
             // in a byte and 300 does not, so 300 is the one named.
             setSlotText(t.forms[0].prefixCode[0], "7 300");
             return t;
         },
         {{"K112", "form 1 line 1: prefix code", "forms[1].lines[1].prefixCode", Severity::Error,
           "300"}}},
        {"SuffixCodeListAbove255",
         [] {
             auto t = runnable();
             t.forms[0].suffixFlag[0] = 1;
             // 256 is the first value past 255, the highest a byte holds.
             setSlotText(t.forms[0].suffixCode[0], "256");
             return t;
         },
         {{"K112", "form 1 line 1: suffix code", "forms[1].lines[1].suffixCode", Severity::Error,
           "256"}}},
        {"CodeListsThatConvertOrAreText",
         [] {
             auto t = runnable();
             t.forms[0].prefixFlag[0] = t.forms[0].suffixFlag[0] = 1;
             // Ends on 255, the highest value that still converts.
             setSlotText(t.forms[0].prefixCode[0], "13 10 255");
             // The letter makes the whole code text, so its 300 is not taken as a number even with
             // the flag on.
             setSlotText(t.forms[0].suffixCode[0], "A300");
             setSlotText(t.forms[0].prefixCode[1], "999");  // flag off: sent as text
             return t;
         },
         {}},
        {"SixCharacterLeadingCode",
         [] {
             auto t = runnable();
             t.forms[0].leadingFlag[0] = 1;
             // Six characters are one too many; the next case shows that five pass.
             setSlotText(t.forms[0].leadingCode[0], "ABC123", true);
             return t;
         },
         {{"K113", "form 1 line 1: leading code", "forms[1].lines[1].leadingCode",
           Severity::Warning, "ABC123"}}},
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
             // A single letter among the digits is enough for the warning.
             setSlotText(t.password, "12a4", true);
             return t;
         },
         {{"K123", "password", "password", Severity::Warning, "digits"}}},
        {"TenDigitPassword",
         [] {
             auto t = runnable();
             // Ten digits with a leading zero pass: neither the length nor the zero brings a
             // finding.
             setSlotText(t.password, "0123456789", true);
             return t;
         },
         {}},
    };
    return all;
}

}  // namespace kesta::checktest
