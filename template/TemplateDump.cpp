/*
 * Turns a whole ApplicationTemplate into a flat list of path and value pairs, such as
 * forms[1].lines[2].minLength with its number. dumpTemplate goes through the blocks in a fixed
 * order, most of them by way of a helper, and everything is appended through one Writer, so the
 * order of calls is the order of the result. The place functions build the paths from numbers
 * counted from 1, while the arrays in the template are indexed from 0. Values are plain numbers,
 * numbers with a label, quoted text or ready-made strings.
 */
#include "template/TemplateDump.h"

#include <cctype>
#include <cstdio>

#include "template/BarcodeFields.h"
#include "template/BitField.h"
#include "template/TextSlot.h"

namespace kesta::dump {
namespace {

std::string indexed(std::string_view name, int n) {
    return std::string(name) + "[" + std::to_string(n) + "]";
}

// Code 44 gives "44 (',')". Codes outside 33 to 126 stay bare numbers, so a tab is "9" and a space
// is "32" instead of a character that is hard to see.
std::string characterValue(std::uint8_t code) {
    std::string v = std::to_string(code);
    if (code > 32 && code < 127) v += std::string(" ('") + static_cast<char>(code) + "')";
    return v;
}

unsigned field(const std::uint8_t* b, FieldRef f) {
    return getBits(b[f.byte], f.hi, f.lo);
}

// Takes the whole byte, because capitalLockOf does the decoding; its result, not the raw bits, is
// the index into the label list.
std::string_view capitalLockLabel(std::uint8_t byte4) {
    return codes::kCapitalLock[static_cast<std::size_t>(capitalLockOf(byte4))];
}

// Appends to a vector it does not own, which must outlive it. Text from the template goes through
// text(), which quotes and escapes it; raw() stores its string as it is and is meant for values
// already formatted.
class Writer {
public:
    explicit Writer(std::vector<Entry>& out) : out_(out) {}

    void number(const std::string& path, unsigned v) { out_.push_back({path, std::to_string(v)}); }
    void coded(const std::string& path, unsigned v, codes::Labels list) {
        out_.push_back({path, codedValue(v, list)});
    }
    void text(const std::string& path, std::string_view v) { out_.push_back({path, quoteText(v)}); }
    void raw(const std::string& path, std::string value) {
        out_.push_back({path, std::move(value)});
    }

private:
    std::vector<Entry>& out_;
};

void dumpForm(Writer& w, const FormRecord& f, int n) {
    using namespace codes;
    const std::string p = formPlace(n) + ".";
    w.coded(p + "font", f.font, kFont);
    w.coded(p + "escTarget", f.escTarget, kTarget);
    w.coded(p + "nextTarget", f.nextTarget, kTarget);
    w.coded(p + "dateStamp", f.dateStamp, kDateStamp);
    w.coded(p + "timeStamp", f.timeStamp, kTimeStamp);
    w.coded(p + "recordAction", f.recordAction, kRecordAction);
    w.coded(p + "lookupFile", f.lookupFile, kLookupFile);
    // A form keeps one array for each property, indexed by line. The loop regroups them so that a
    // line's values stand together: prompt[0] of form 2 becomes forms[2].lines[1].prompt.
    for (int i = 0; i < kLineCount; ++i) {
        const std::string l = formLinePlace(n, i + 1) + ".";
        w.coded(l + "lineLookup", f.lineLookup[i], kLineLookup);
        w.coded(l + "dataType", f.dataType[i], kDataType);
        w.text(l + "prompt", slotText(f.prompt[i]));
        w.coded(l + "inputSource", f.inputSource[i], kInputSource);
        w.number(l + "minLength", f.minLength[i]);
        w.number(l + "maxLength", f.maxLength[i]);
        w.number(l + "fixLength", f.fixLength[i]);
        w.coded(l + "alignment", f.alignment[i], kAlignment);
        w.number(l + "fixedLength", f.fixedLength[i]);
        w.number(l + "initialFlag", f.initialFlag[i]);
        w.text(l + "initialText", slotText(f.initialText[i]));
        w.number(l + "prefixFlag", f.prefixFlag[i]);
        w.text(l + "prefixCode", slotText(f.prefixCode[i]));
        w.number(l + "suffixFlag", f.suffixFlag[i]);
        w.text(l + "suffixCode", slotText(f.suffixCode[i]));
        w.number(l + "partialFlag", f.partialFlag[i]);
        w.number(l + "partialStart", f.partialStart[i]);
        w.number(l + "partialMaxLength", f.partialMaxLength[i]);
        w.number(l + "leadingFlag", f.leadingFlag[i]);
        w.text(l + "leadingCode", slotText(f.leadingCode[i]));
        w.coded(l + "autoEnter", f.autoEnter[i], kAutoEnter);
        w.number(l + "reserved", f.reserved[i]);
    }
    w.number(p + "lastInputLine", f.lastInputLine);
    w.number(p + "currentLine", f.currentLine);
}

void dumpMenu(Writer& w, const MenuRecord& m, int n) {
    using namespace codes;
    const std::string p = menuPlace(n) + ".";
    w.coded(p + "font", m.font, kFont);
    w.number(p + "captionOn", m.captionOn);
    w.text(p + "caption", slotText(m.caption));
    w.coded(p + "escTarget", m.escTarget, kTarget);
    // Items are regrouped in the same way as form lines: name and target of one item come from two
    // arrays at the same index.
    for (int i = 0; i < kItemCount; ++i) {
        const std::string item = menuItemPlace(n, i + 1) + ".";
        w.text(item + "itemName", slotText(m.itemName[i]));
        w.coded(item + "itemNext", m.itemNext[i], kTarget);
    }
    w.number(p + "saveCaption", m.saveCaption);
    w.number(p + "saveSelectedItem", m.saveSelectedItem);
    w.number(p + "passDown", m.passDown);
    w.number(p + "itemCount", m.itemCount);
    w.number(p + "selectedItem", m.selectedItem);
    w.number(p + "reserved", m.reserved);
}

void dumpLookup(Writer& w, const LookupDefinition& d, int n) {
    const std::string p = lookupPlace(n) + ".";
    w.number(p + "memberLength", d.memberLength);
    w.number(p + "fieldCount", d.fieldCount);
    w.number(p + "keyField", d.keyField);
    // All eight slots are listed whatever fieldCount says, so values left in slots beyond the
    // count show up as well.
    for (int k = 0; k < 8; ++k) {
        const std::string f = lookupFieldPlace(n, k + 1) + ".";
        w.number(f + "fieldOffset", d.fieldOffset[k]);
        w.number(f + "fieldLength", d.fieldLength[k]);
    }
}

// Lists the block twice: first its 24 raw bytes, numbered from 0 to match the byte indexes used in
// the code, then the settings decoded from those bytes. A bit that no decoded entry covers can
// still be seen in the raw part.
void dumpBarcode(Writer& w, const BarcodeSettings& bs) {
    using namespace codes;
    const std::uint8_t* b = bs.bytes;
    // "0xFF" and its terminator need 5 of the 8 bytes.
    char hex[8];
    for (int i = 0; i < 24; ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X", b[i]);
        w.raw("barcode." + indexed("bytes", i), hex);
    }
    for (const BitLabel& f : kSymbologyFlags) {
        // A flag is recognised by its position, byte and bit together, so a change to its label
        // does not bring it back into this list. Its value is written as barcode.telepenFormat
        // after the loop.
        if (f.byte == kTelepenOriginal.byte && f.bit == kTelepenOriginal.bit)
            continue;  // the Telepen format, a list of its own
        w.number("barcode.enable." + identifierOf(f.label), getBit(b[f.byte], f.bit));
    }
    w.coded("barcode.telepenFormat", getBit(b[kTelepenOriginal.byte], kTelepenOriginal.bit),
            kTelepenFormat);
    for (const BitLabel& f : kOptionFlags) {
        std::string path = "barcode.";
        // An option without a symbology goes directly under "barcode."; the others get the
        // symbology as a level in between.
        if (!f.symbology.empty()) path += identifierOf(f.symbology) + ".";
        w.number(path + identifierOf(f.label), getBit(b[f.byte], f.bit));
    }
    // The names depend on the order of kLengthDialogs: entries 0, 1 and 2 must be the industrial,
    // interleave and matrix settings, or values would be written under another symbology's path.
    const LengthDialogInfo& industrial = kLengthDialogs[0];
    const LengthDialogInfo& interleave = kLengthDialogs[1];
    const LengthDialogInfo& matrix = kLengthDialogs[2];
    w.coded("barcode.industrial25.startStop", field(b, industrial.startStop), kStartStop25);
    w.coded("barcode.interleave25.startStop", field(b, interleave.startStop), kStartStop25);
    w.coded("barcode.matrix25.startStop", field(b, matrix.startStop), kStartStop25);
    w.coded("barcode.codabar.startStopPair", field(b, kCodabarPairField), kCodabarPair);
    w.coded("barcode.msi.checksumVerification", field(b, kMsiVerifyField), kMsiVerify);
    w.coded("barcode.msi.checksumTransmission", field(b, kMsiTransmitField), kMsiTransmit);
    w.coded("barcode.readRedundancy", field(b, kReadRedundancyField), kReadRedundancy);
    // Runs parallel to kLengthDialogs: name i belongs to dialog i. The loop below is bounded by
    // the dialogs, so adding a fifth dialog needs a fifth name here, or the read goes past the end
    // of this array.
    static constexpr std::string_view kPairNames[] = {"industrial25", "interleave25", "matrix25",
                                                      "msi"};
    for (std::size_t i = 0; i < kLengthDialogs.size(); ++i) {
        const LengthDialogInfo& d = kLengthDialogs[i];
        const std::string p = "barcode." + std::string(kPairNames[i]) + ".";
        w.coded(p + "lengthMode", getBit(b[d.lengthByte], kLengthModeBit), kLengthMode);
        // The first length is only part of a byte and has to be cut out by its bit range; the
        // second takes up a whole byte.
        w.number(p + "length1", field(b, lengthOneField(d)));
        w.number(p + "length2", b[lengthTwoByte(d)]);
    }
    w.coded("barcode.scanMode", field(b, kScanModeField), kScanMode);
    w.number("barcode.readTimeout", b[kReadTimeoutByte]);
    // Keyboard wedge fields kept in this block.
    w.coded("barcode.keyboardType", b[kKeyboardTypeByte], kKeyboardType);
    w.number("barcode.numericKeypad", getBit(b[kNumericKeypad.byte], kNumericKeypad.bit));
    w.coded("barcode.lockType", field(b, kLockTypeField), kLockType);
    w.coded("barcode.digitsLayout", field(b, kDigitsLayoutField), kDigitsLayout);
    // Built by hand because coded() would look up the label by the number shown. Here the number
    // is the raw bits of the field, while the label is chosen from what capitalLockOf makes of the
    // byte.
    w.raw("barcode.capitalLock", std::to_string(field(b, kCapitalLockField)) + " (" +
                                     std::string(capitalLockLabel(b[kCapitalLockField.byte])) +
                                     ")");
    w.number("barcode.interCharDelay", b[kInterCharDelayByte]);
    w.number("barcode.transmissionTimeout", b[kTransmissionTimeoutByte]);
}

void dumpSystemSettings(Writer& w, const SystemSettingsBlock& s) {
    using namespace codes;
    w.coded("systemSettings.uploadPort", s.uploadPort, kUploadPort);
    w.coded("systemSettings.downloadPort", s.downloadPort, kDownloadPort);
    w.coded("systemSettings.transmissionSpeed", s.transmissionSpeed, kTransmissionSpeed);
    w.coded("systemSettings.lcdBacklight", s.lcdBacklight, kLcdBacklight);
    w.number("systemSettings.fixedValue", s.fixedValue);
    w.coded("systemSettings.dataDeletion", s.dataDeletion, kDataDeletion);
    w.coded("systemSettings.recordPrompting", s.recordPrompting, kRecordPrompting);
    w.number("systemSettings.reserved", s.reserved);
    // The label lists supply the last part of the path, so label i must describe check i.
    // Reordering a list would put the values under the wrong names without any error.
    for (int i = 0; i < 6; ++i)
        w.number("systemSettings.securityChecks." + identifierOf(kSecurityChecks[i]),
                 s.securityChecks[i]);
    for (int i = 0; i < 6; ++i)
        w.number("systemSettings.settingChecks." + identifierOf(kSettingChecks[i]),
                 s.settingChecks[i]);
}

// The marker and delimiters are written as character codes, so an unprintable one still gives a
// readable value. Numbers in brackets start at 1 here too, also for the reserved bytes.
void dumpExtra(Writer& w, const ExtraSettingsBlock& e) {
    w.raw("extra.marker", characterValue(e.marker));
    w.number("extra.addReturnLineFeed", e.addReturnLineFeed);
    for (int k = 0; k < kLookupCount; ++k)
        w.raw("extra." + indexed("delimiter", k + 1), characterValue(e.delimiter[k]));
    for (int k = 0; k < kLookupCount; ++k)
        w.number("extra." + indexed("lookupUpload", k + 1), e.lookupUpload[k]);
    for (int k = 0; k < kLookupCount; ++k)
        w.coded("extra." + indexed("noMatchAction", k + 1), e.noMatchAction[k],
                codes::kNoMatchAction);
    w.number("extra.separateDataFiles", e.separateDataFiles);
    for (int k = 0; k < 2; ++k) w.number("extra." + indexed("reserved", k + 1), e.reserved[k]);
}

}  // namespace

// Gives one line of printable ASCII whatever bytes the text holds. A tab becomes \x09 and the byte
// 0xE9 becomes \xE9, so line breaks cannot split an entry.
std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too; otherwise text that really contains \x09 would look the
        // same as an escaped tab.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A value for which the list yields no label is written as the bare number, so an unexpected code
// stays visible in the output.
std::string codedValue(unsigned value, codes::Labels list) {
    std::string v = std::to_string(value);
    std::string_view label = codes::label(list, value);
    if (!label.empty()) v += " (" + std::string(label) + ")";
    return v;
}

std::string formatEntry(const Entry& e) {
    return e.path + " = " + e.value;
}

// These functions put the numbers into the path unchanged and check no range; callers pass them
// counted from 1. The longer paths are built on the shorter ones, so renaming "forms" here also
// renames the paths of the lines.
std::string formPlace(int form) {
    return indexed("forms", form);
}
std::string formLinePlace(int form, int line) {
    return formPlace(form) + "." + indexed("lines", line);
}
std::string menuPlace(int menu) {
    return indexed("menus", menu);
}
std::string menuItemPlace(int menu, int item) {
    return menuPlace(menu) + "." + indexed("items", item);
}
std::string lookupPlace(int lookup) {
    return indexed("lookups", lookup);
}
std::string lookupFieldPlace(int lookup, int field) {
    return lookupPlace(lookup) + "." + indexed("fields", field);
}
// Uses the member name from the page table, giving for example mainMenuPage.rows[2].
std::string pageRowPlace(PageId page, int row) {
    return std::string(pageInfo(page).name) + "." + indexed("rows", row);
}

// Makes a camel-case name from a label: the first word in lower case, later words with a capital
// first letter and the rest as written. "MSI code" becomes "msiCode" and "Full ASCII" becomes
// "fullASCII". Labels that differ only in spaces or punctuation give the same name, so two of them
// under one parent would share a path.
std::string identifierOf(std::string_view label) {
    std::string out;
    bool first = true, wordStart = true;
    for (char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            // Only a separator after some output ends the first word. In "(A) b" the opening
            // bracket is skipped with `first` still true, and the result is "aB".
            if (!out.empty()) first = false;
            wordStart = true;
            continue;
        }
        if (first)
            out += static_cast<char>(std::tolower(u));
        else
            out += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return out;
}

std::vector<Entry> dumpTemplate(const ApplicationTemplate& t, const Options& options) {
    std::vector<Entry> out;
    Writer w(out);
    w.coded("comSettings.portIndex", t.comSettings.portIndex, codes::kComPort);
    w.coded("comSettings.speedIndex", t.comSettings.speedIndex, codes::kBaudRate);
    w.coded("startFrom", t.startFrom, codes::kStartFrom);
    dumpBarcode(w, t.barcode);
    for (int n = 1; n <= kMenuCount; ++n) dumpMenu(w, t.menus[n - 1], n);
    for (int n = 1; n <= kFormCount; ++n) dumpForm(w, t.forms[n - 1], n);
    for (int n = 1; n <= kLookupCount; ++n) dumpLookup(w, t.lookups[n - 1], n);
    for (int k = 0; k < 2; ++k)
        w.raw(indexed("fieldDelimiters", k + 1), characterValue(t.fieldDelimiters[k]));
    // Pages follow the table's order, and each row is read with its page's own width, so the text
    // taken from a row stays within that row.
    for (const PageInfo& p : pageTable()) {
        for (int r = 1; r <= p.rows; ++r)
            w.text(pageRowPlace(p.id, r),
                   slotText(pageRow(t, p.id, r), static_cast<std::size_t>(p.width)));
    }
    dumpSystemSettings(w, t.systemSettings);
    std::string_view password = slotText(t.password);
    // An empty password is written as "" even when passwords are hidden, which shows that none is
    // set. Otherwise only the length is given: six characters become "(hidden, 6 characters)".
    // That value is unquoted, so it differs from a password that happens to have the same wording.
    if (options.showPassword || password.empty())
        w.text("password", password);
    else
        w.raw("password", "(hidden, " + std::to_string(password.size()) + " characters)");
    dumpExtra(w, t.extra);
    return out;
}

}  // namespace kesta::dump
