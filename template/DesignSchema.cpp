// The list of terms: every key of the text form with the bytes it lives in, built from the
// layouts of ApplicationTemplate.h, the labels of CodeLists.h and the barcode map of
// BarcodeFields.h.

#include <cstddef>
#include <utility>

#include "template/BarcodeFields.h"
#include "template/DesignTerms.h"
#include "template/PageTable.h"

namespace kesta::terms {
namespace {

// The index is the stored byte: 0 is Main, 1 to 10 are forms and 11 to 20 menus, so 14 reads as
// "menu 4". Reordering the names would change what existing designs say.
constexpr std::array<std::string_view, 21> kTargetNames = {
    "Main",   "form 1", "form 2", "form 3",  "form 4", "form 5", "form 6",
    "form 7", "form 8", "form 9", "form 10", "menu 1", "menu 2", "menu 3",
    "menu 4", "menu 5", "menu 6", "menu 7",  "menu 8", "menu 9", "menu 10"};

// Runs parallel to pageTable(): entry i names page i. A page added or moved there needs the same
// change here, since addPages indexes this array without a check.
constexpr std::array<std::string_view, 18> kPageKeys = {
    "welcome",        "main_menu",       "utility",         "delete_data",   "confirm",
    "memory_battery", "download_lookup", "system_settings", "upload_port",   "download_port",
    "baud_rate",      "lcd_backlight",   "data_erasing",    "record_prompt", "view_settings",
    "connecting",     "error_messages",  "miscellaneous"};

// Capital lock by the raw value of bits 7..5: one bit each; 0 (a new template) names none.
constexpr std::array<std::string_view, 8> kCapitalLockRaw = {
    "", "Ignore case", "Always locked", "", "Auto-detection", "", "", ""};
// Codabar bits 5..3: bit 3 clear is "None", set the pair of codes::kCodabarPair in bits 5..4.
constexpr std::array<std::string_view, 8> kCodabarRaw = {"None", "abcd / abcd", "", "abcd / tn*e",
                                                         "",     "ABCD / ABCD", "", "ABCD / TN*E"};

// The position shared by a group of terms, copied into each by Builder::add. The table name is
// used for keyed tables such as "barcode"; element and sub count from 1 and stay 0 where they do
// not apply.
struct Place {
    Section section;
    std::string table;
    int element = 0;
    int sub = 0;
};

// Collects terms in the order they are added, which is also the order diffDesigns reports them in.
// The helpers set the common fields; rarer ones, such as altKey, secret and runtime, are set by
// the caller on terms.back() straight after the call.
class Builder {
public:
    std::vector<Term> terms;

    // The returned reference is good only until the next add, because the vector may move its
    // elements when it grows.
    Term& add(const Place& p, std::string key, Kind kind, std::size_t offset) {
        Term t;
        t.section = p.section;
        t.table = p.table;
        t.element = p.element;
        t.sub = p.sub;
        t.key = std::move(key);
        t.kind = kind;
        t.offset = offset;
        terms.push_back(std::move(t));
        return terms.back();
    }
    // Takes the whole byte for one on/off value, in contrast to bit(), which leaves the other
    // seven bits to other terms.
    void flag(const Place& p, std::string key, std::size_t offset) {
        add(p, std::move(key), Kind::Flag, offset).wholeByteFlag = true;
    }
    void bit(const Place& p, std::string key, std::size_t offset, int bit) {
        Term& t = add(p, std::move(key), Kind::Flag, offset);
        t.hi = t.lo = bit;
    }
    // The value sits in bits hi down to lo of one byte; the defaults 7 and 0 take all of it. min
    // and max bound the value, and bias is kept in the term for fields whose number is offset from
    // the stored one.
    void number(const Place& p, std::string key, std::size_t offset, int min, int max, int hi = 7,
                int lo = 0, int bias = 0) {
        Term& t = add(p, std::move(key), Kind::Number, offset);
        t.min = min, t.max = max, t.hi = hi, t.lo = lo, t.bias = bias;
    }
    // The label list is matched to the value of bits hi..lo, so a field of three bits needs eight
    // entries, with "" for values that have no name.
    void choice(const Place& p, std::string key, std::size_t offset, codes::Labels list, int hi = 7,
                int lo = 0) {
        Term& t = add(p, std::move(key), Kind::Choice, offset);
        t.choices = list, t.hi = hi, t.lo = lo;
    }
    // width is the room in the record and limit the longest text. They usually differ by one for
    // the terminator; full marks a text that may fill its field and then has none.
    void text(const Place& p, std::string key, std::size_t offset, int width, int limit,
              bool full = false) {
        Term& t = add(p, std::move(key), Kind::Text, offset);
        t.width = width, t.limit = limit, t.fullAllowed = full;
    }
};

// Offsets count from the start of ApplicationTemplate, not of the file: diffResidue takes
// kSignatureSize off a file position before it looks up the mask.
#define KESTA_AT(member) offsetof(ApplicationTemplate, member)

// Adds the form's own terms first and then those of its lines, so a form stays together in the
// list. Element and sub are numbered from 1, while the byte offsets use n - 1 and i.
void addForms(Builder& b) {
    using namespace codes;
    for (int n = 1; n <= kFormCount; ++n) {
        const std::size_t f =
            KESTA_AT(forms) + static_cast<std::size_t>(n - 1) * sizeof(FormRecord);
        const Place form{Section::Form, "", n};
        b.choice(form, "font", f + offsetof(FormRecord, font), kFont);
        b.choice(form, "esc", f + offsetof(FormRecord, escTarget), kTargetNames);
        b.choice(form, "next", f + offsetof(FormRecord, nextTarget), kTargetNames);
        b.choice(form, "date_stamp", f + offsetof(FormRecord, dateStamp), kDateStamp);
        b.choice(form, "time_stamp", f + offsetof(FormRecord, timeStamp), kTimeStamp);
        b.choice(form, "lookup", f + offsetof(FormRecord, lookupFile), kLookupFile);
        b.choice(form, "record", f + offsetof(FormRecord, recordAction), kRecordAction);
        for (int i = 0; i < kLineCount; ++i) {
            const Place line{Section::Line, "", n, i + 1};
            auto at = [&](std::size_t field, std::size_t size = 1) {
                return f + field + static_cast<std::size_t>(i) * size;
            };
            b.choice(line, "type", at(offsetof(FormRecord, dataType)), kDataType);
            // The first 21 is the step between lines and the second the width of the term; the two
            // must stay equal, as must the pairs of 10 and 6 below.
            b.text(line, "prompt", at(offsetof(FormRecord, prompt), 21), 21, 20);
            b.choice(line, "source", at(offsetof(FormRecord, inputSource)), kInputSource);
            b.number(line, "min_length", at(offsetof(FormRecord, minLength)), 0, kInputLengthLimit);
            b.number(line, "max_length", at(offsetof(FormRecord, maxLength)), 0, kInputLengthLimit);
            b.choice(line, "lookup_field", at(offsetof(FormRecord, lineLookup)), kLineLookup);
            b.flag(line, "fix_data_length", at(offsetof(FormRecord, fixLength)));
            b.number(line, "data_length", at(offsetof(FormRecord, fixedLength)), 0, 255);
            b.choice(line, "alignment", at(offsetof(FormRecord, alignment)), kAlignment);
            b.flag(line, "initial_value", at(offsetof(FormRecord, initialFlag)));
            // The same byte goes by a second key when the line's type is lookup; nameOf in the
            // diff picks between them. This must directly follow the flag it belongs to, as back()
            // is the last term added.
            b.terms.back().altKey = "save_field_data";
            b.text(line, "initial_text", at(offsetof(FormRecord, initialText), 10), 10, 9);
            b.flag(line, "add_prefix_code", at(offsetof(FormRecord, prefixFlag)));
            b.text(line, "prefix_code", at(offsetof(FormRecord, prefixCode), 10), 10, 9);
            b.flag(line, "add_suffix_code", at(offsetof(FormRecord, suffixFlag)));
            b.text(line, "suffix_code", at(offsetof(FormRecord, suffixCode), 10), 10, 9);
            b.flag(line, "read_partial_barcode", at(offsetof(FormRecord, partialFlag)));
            b.number(line, "start_position", at(offsetof(FormRecord, partialStart)), 0, 255);
            b.number(line, "maximum_length", at(offsetof(FormRecord, partialMaxLength)), 0, 255);
            b.flag(line, "check_leading_code", at(offsetof(FormRecord, leadingFlag)));
            // All six bytes may hold text, so a code of six characters has no terminator, unlike
            // the prefix and suffix codes, which stop at 9 of 10.
            b.text(line, "leading_code", at(offsetof(FormRecord, leadingCode), 6), 6, 6, true);
            b.choice(line, "auto_enter", at(offsetof(FormRecord, autoEnter)), kAutoEnter);
        }
    }
}

// Adds each menu's own terms and then its items, where a name and its target lie in two separate
// arrays of the record.
void addMenus(Builder& b) {
    for (int n = 1; n <= kMenuCount; ++n) {
        const std::size_t m =
            KESTA_AT(menus) + static_cast<std::size_t>(n - 1) * sizeof(MenuRecord);
        const Place menu{Section::Menu, "", n};
        b.choice(menu, "font", m + offsetof(MenuRecord, font), codes::kFont);
        b.choice(menu, "esc", m + offsetof(MenuRecord, escTarget), kTargetNames);
        b.flag(menu, "menu_caption", m + offsetof(MenuRecord, captionOn));
        b.text(menu, "caption", m + offsetof(MenuRecord, caption), 21, 20);
        b.flag(menu, "save_caption", m + offsetof(MenuRecord, saveCaption));
        b.flag(menu, "save_selected_item", m + offsetof(MenuRecord, saveSelectedItem));
        b.flag(menu, "pass_down", m + offsetof(MenuRecord, passDown));
        for (int i = 0; i < kItemCount; ++i) {
            const Place item{Section::Item, "", n, i + 1};
            // Keep name and next adjacent and in this order: diffDesigns hands the term after a
            // name to diffItem as its target and then skips it. Item 4 has i = 3, so its name
            // starts 63 bytes into itemName.
            b.text(item, "name",
                   m + offsetof(MenuRecord, itemName) + static_cast<std::size_t>(i) * 21, 21, 20);
            b.choice(item, "next", m + offsetof(MenuRecord, itemNext) + static_cast<std::size_t>(i),
                     kTargetNames);
        }
    }
}

// One lookup table is gathered from two places: its LookupDefinition record, and arrays in the
// extra settings with one byte per lookup file.
void addLookups(Builder& b) {
    for (int n = 1; n <= kLookupCount; ++n) {
        const std::size_t l =
            KESTA_AT(lookups) + static_cast<std::size_t>(n - 1) * sizeof(LookupDefinition);
        // Zero-based position in the extra settings' arrays; the second lookup file uses byte 1 of
        // each.
        const std::size_t k = static_cast<std::size_t>(n - 1);
        const Place lookup{Section::Lookup, "", n};
        b.number(lookup, "member_length", l + offsetof(LookupDefinition, memberLength), 0, 250);
        b.number(lookup, "number_of_fields", l + offsetof(LookupDefinition, fieldCount), 0, 8);
        // The one number given a bias, here 1 with a range of 1 to 8. The bits 7 and 0 are written
        // out only to reach that last argument.
        b.number(lookup, "key_field", l + offsetof(LookupDefinition, keyField), 1, 8, 7, 0, 1);
        b.add(lookup, "delimiter", Kind::Character,
              KESTA_AT(extra) + offsetof(ExtraSettingsBlock, delimiter) + k);
        b.flag(lookup, "can_be_uploaded",
               KESTA_AT(extra) + offsetof(ExtraSettingsBlock, lookupUpload) + k);
        b.choice(lookup, "no_match_action",
                 KESTA_AT(extra) + offsetof(ExtraSettingsBlock, noMatchAction) + k,
                 codes::kNoMatchAction);
        // Both terms are lists of eight numbers, matching the largest number_of_fields, and each
        // entry has the same upper bound as member_length.
        for (auto [key, field] : {std::pair{"offsets", offsetof(LookupDefinition, fieldOffset)},
                                  std::pair{"lengths", offsetof(LookupDefinition, fieldLength)}}) {
            Term& t = b.add(lookup, key, Kind::Numbers, l + field);
            t.width = 8, t.min = 0, t.max = 250;
        }
    }
}

// The settings come from the system settings block, while the wedge terms mostly live in the
// barcode block, and add_return_line_feed in the extra settings. Terms are grouped by their table
// in the text form, not by where the bytes lie.
void addSettings(Builder& b) {
    using namespace codes;
    const std::size_t s = KESTA_AT(systemSettings);
    const Place settings{Section::Table, "settings"};
    b.choice(settings, "upload_port", s + offsetof(SystemSettingsBlock, uploadPort), kUploadPort);
    b.choice(settings, "download_port", s + offsetof(SystemSettingsBlock, downloadPort),
             kDownloadPort);
    b.choice(settings, "transmission_speed", s + offsetof(SystemSettingsBlock, transmissionSpeed),
             kTransmissionSpeed);
    b.choice(settings, "lcd_backlight", s + offsetof(SystemSettingsBlock, lcdBacklight),
             kLcdBacklight);
    b.choice(settings, "data_deletion", s + offsetof(SystemSettingsBlock, dataDeletion),
             kDataDeletion);
    b.choice(settings, "record_prompting", s + offsetof(SystemSettingsBlock, recordPrompting),
             kRecordPrompting);
    const Place checks{Section::Table, "settings.security_checking"};
    // Both sets of six checks share one table, so their labels must give different keys. A key is
    // made from its label by keyOf: rewording a label changes the text form, and reordering labels
    // ties them to other bytes.
    for (std::size_t i = 0; i < 6; ++i)
        b.flag(checks, keyOf(kSecurityChecks[i]),
               s + offsetof(SystemSettingsBlock, securityChecks) + i);
    for (std::size_t i = 0; i < 6; ++i)
        b.flag(checks, keyOf(kSettingChecks[i]),
               s + offsetof(SystemSettingsBlock, settingChecks) + i);

    const std::size_t bc = KESTA_AT(barcode);
    const Place wedge{Section::Table, "wedge"};
    b.choice(wedge, "keyboard_type", bc + kKeyboardTypeByte, kKeyboardType);
    b.number(wedge, "inter_character_delay", bc + kInterCharDelayByte, 0, 255);
    b.number(wedge, "transmission_time_out", bc + kTransmissionTimeoutByte, 0, 255);
    b.bit(wedge, "numeric_keypad", bc + kNumericKeypad.byte, kNumericKeypad.bit);
    b.flag(wedge, "add_return_line_feed",
           KESTA_AT(extra) + offsetof(ExtraSettingsBlock, addReturnLineFeed));
    b.choice(wedge, "digits_layout", bc + kDigitsLayoutField.byte, kDigitsLayout,
             kDigitsLayoutField.hi, kDigitsLayoutField.lo);
    b.choice(wedge, "shift_capital_lock_type", bc + kLockTypeField.byte, kLockType,
             kLockTypeField.hi, kLockTypeField.lo);
    // Uses the raw list because the three bits are one flag each. A byte of 0x40 has bits 7..5
    // equal to 010, index 2, "Always locked"; combinations of several bits have no name.
    b.choice(wedge, "capital_lock", bc + kCapitalLockField.byte, kCapitalLockRaw,
             kCapitalLockField.hi, kCapitalLockField.lo);
}

// Finds the label by the exact byte and bit. A bit that is not in the list gives an empty label,
// and so no usable key, so each bit passed in needs an entry in kOptionFlags.
std::string_view optionLabelOf(BitRef r) {
    for (const codes::BitLabel& l : codes::kOptionFlags)
        if (l.byte == r.byte && l.bit == r.bit) return l.label;
    return {};
}
// The same search in the symbology list, which is kept apart from the option flags.
std::string_view symbologyLabelOf(BitRef r) {
    for (const codes::BitLabel& l : codes::kSymbologyFlags)
        if (l.byte == r.byte && l.bit == r.bit) return l.label;
    return {};
}

// Adds the barcode page itself and then one table for each parameter dialog. Most terms are single
// bits or narrow fields that share bytes, so their positions come from BarcodeFields.h instead of
// being written here.
void addBarcode(Builder& b) {
    using namespace codes;
    const std::size_t bc = KESTA_AT(barcode);
    const Place page{Section::Table, "barcode"};
    b.choice(page, "scan_mode", bc + kScanModeField.byte, kScanMode, kScanModeField.hi,
             kScanModeField.lo);
    b.choice(page, "read_redundancy", bc + kReadRedundancyField.byte, kReadRedundancy,
             kReadRedundancyField.hi, kReadRedundancyField.lo);
    b.number(page, "time_out", bc + kReadTimeoutByte, 0, 255);
    for (BitRef r : kPageSymbologies) b.bit(page, keyOf(symbologyLabelOf(r)), bc + r.byte, r.bit);
    b.bit(page, keyOf(optionLabelOf(kNegativeBarcode)), bc + kNegativeBarcode.byte,
          kNegativeBarcode.bit);

    // Builds the table name from the dialog's title, so terms added for the same title end up in
    // the same table.
    auto dialog = [](std::string_view title) {
        return Place{Section::Table, "barcode." + keyOf(title)};
    };
    // The dialogs in the order of their "Parameters..." buttons.
    for (const ParameterButton& button : kParameterButtons) {
        // A button is tied to its dialogs by resource name. The tests in this loop are not
        // exclusive: one button may draw terms from several of them, and one that matches nothing
        // adds none.
        for (const CheckDialogInfo& d : kCheckDialogs) {
            if (d.resource != button.resource) continue;
            for (BitRef r : d.boxes)
                b.bit(dialog(d.title), keyOf(optionLabelOf(r)), bc + r.byte, r.bit);
        }
        for (const LengthDialogInfo& d : kLengthDialogs) {
            if (d.resource != button.resource) continue;
            const Place p = dialog(d.title);
            // The MSI dialog has a choice for verifying and one for transmitting the checksum; the
            // other length dialogs have a start/stop choice and a single bit for each of the two.
            if (d.msi) {
                b.choice(p, "checksum_verification", bc + kMsiVerifyField.byte, kMsiVerify,
                         kMsiVerifyField.hi, kMsiVerifyField.lo);
                b.choice(p, "checksum_transmission", bc + kMsiTransmitField.byte, kMsiTransmit,
                         kMsiTransmitField.hi, kMsiTransmitField.lo);
            } else {
                b.choice(p, "start_stop_selection", bc + d.startStop.byte, kStartStop25,
                         d.startStop.hi, d.startStop.lo);
                b.bit(p, keyOf(optionLabelOf(d.verify)), bc + d.verify.byte, d.verify.bit);
                b.bit(p, keyOf(optionLabelOf(d.transmit)), bc + d.transmit.byte, d.transmit.bit);
            }
            // The same bit is passed as hi and lo, so the choice is between the two labels for 0
            // and 1.
            b.choice(p, "length_qualification", bc + d.lengthByte, kLengthMode, kLengthModeBit,
                     kLengthModeBit);
            // The first length has its own bit range, supplied by lengthOneField, while the second
            // is read as a whole byte; both have the range 1 to 127.
            const FieldRef one = lengthOneField(d);
            b.number(p, "length_1", bc + one.byte, 1, 127, one.hi, one.lo);
            b.number(p, "length_2", bc + lengthTwoByte(d), 1, 127);
        }
        // The field runs from the top of the pair down to the start/stop bit, so one choice covers
        // both. Bits 011 give index 3, "abcd / tn*e"; 010 has a pair but the lowest bit clear, and
        // index 2 has no label.
        if (button.resource == "CodabarDlg")
            b.choice(dialog(kCodabarTitle), "start_stop_character", bc + kCodabarPairField.byte,
                     kCodabarRaw, kCodabarPairField.hi, kCodabarStartStop.bit);
        // A single bit chooses between the two formats, so hi and lo are equal.
        if (button.resource == "TelepenDlg")
            b.choice(dialog(kTelepenTitle), "format", bc + kTelepenOriginal.byte, kTelepenFormat,
                     kTelepenOriginal.bit, kTelepenOriginal.bit);
    }
}

// Each page is one Rows term. Here width is the bytes of one row and limit the number of rows;
// diffRows splits the term by these into separate texts.
void addPages(Builder& b) {
    const Place pages{Section::Table, "pages"};
    for (std::size_t i = 0; i < pageTable().size(); ++i) {
        const PageInfo& p = pageTable()[i];
        Term& t = b.add(pages, std::string(kPageKeys[i]), Kind::Rows, p.offset);
        t.width = p.width;
        t.limit = p.rows;
    }
}

// The bytes the simulator and the download write (the run-time bytes of a form and a menu,
// and the counts derived when a design is tried or built), named by record and byte.
void addRuntime(Builder& b) {
    // Sets runtime on each term, which makes diffDesigns list its changes under their own heading
    // or leave them out on request. The full range 0 to 255 is allowed, since these bytes are not
    // typed in by a designer.
    auto add = [&](std::string table, std::string key, std::size_t offset) {
        b.number(Place{Section::Table, "runtime." + table}, std::move(key), offset, 0, 255);
        b.terms.back().runtime = true;
    };
    for (int n = 1; n <= kFormCount; ++n) {
        const std::size_t f =
            KESTA_AT(forms) + static_cast<std::size_t>(n - 1) * sizeof(FormRecord);
        add("form" + std::to_string(n), "last_input_line", f + offsetof(FormRecord, lastInputLine));
        add("form" + std::to_string(n), "current_line", f + offsetof(FormRecord, currentLine));
    }
    for (int n = 1; n <= kMenuCount; ++n) {
        const std::size_t m =
            KESTA_AT(menus) + static_cast<std::size_t>(n - 1) * sizeof(MenuRecord);
        add("menu" + std::to_string(n), "item_count", m + offsetof(MenuRecord, itemCount));
        add("menu" + std::to_string(n), "selected_item", m + offsetof(MenuRecord, selectedItem));
        add("menu" + std::to_string(n), "byte_249", m + offsetof(MenuRecord, reserved));
    }
}

}  // namespace

// Builds the whole list in a fixed order, with the top-level keys first and the run-time bytes
// last. Code that walks the list, such as diffDesigns, takes its order from here, so moving a call
// changes the order of its output.
std::vector<Term> makeDesignTerms() {
    Builder b;
    const Place top{Section::Top, ""};
    b.choice(top, "start", KESTA_AT(startFrom), codes::kStartFrom);
    b.add(top, "delimiters", Kind::Delimiters, KESTA_AT(fieldDelimiters));
    b.flag(top, "separate_data_files",
           KESTA_AT(extra) + offsetof(ExtraSettingsBlock, separateDataFiles));
    // The password may fill all ten bytes without a terminator. The secret mark below makes the
    // diff say that it changed without showing either value.
    b.text(top, "password", KESTA_AT(password), 10, 10, true);
    b.terms.back().secret = true;
    b.choice(top, "com_port", KESTA_AT(comSettings) + offsetof(ComSettings, portIndex),
             codes::kComPort);
    b.choice(top, "baud_rate", KESTA_AT(comSettings) + offsetof(ComSettings, speedIndex),
             codes::kBaudRate);
    addForms(b);
    addMenus(b);
    addLookups(b);
    addSettings(b);
    addBarcode(b);
    addPages(b);
    addRuntime(b);
    // terms is a member of a local object, so it would be copied without the explicit move.
    return std::move(b.terms);
}

#undef KESTA_AT

// Indexed by the stored target byte; the array is static, so the reference stays valid.
const std::array<std::string_view, 21>& targetNames() {
    return kTargetNames;
}
// In the order of pageTable(), so one index serves both.
const std::array<std::string_view, 18>& pageKeys() {
    return kPageKeys;
}

}  // namespace kesta::terms
