/*
 * Constant tables that turn small stored numbers into text. The plain label lists are indexed by
 * value and read through label(), whose span parameter lets one bounds-checked function serve
 * arrays of different sizes. The two BitLabel tables at the end work the other way round: each row
 * names the byte and bit it describes, so row order there carries no stored meaning. In the
 * indexed lists position is data: inserting, dropping or moving an entry changes what designs
 * already saved mean, while rewording a label does not. Everything is inline constexpr, so the
 * header can be included in many sources that share one copy of each table.
 */
#pragma once
// Every code list of the template, written once, in list order: entry i is the label of
// stored value i. The editors fill their lists from these and `kesta-cli dump` prints them.
// Labels that are words (not names, codes or numbers) are marked for the editor's catalogue,
// context "Editor"; the console and the design's text form use them as they stand.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "ui/Translatable.h"

namespace kesta::codes {

using Labels = std::span<const std::string_view>;

// The label of value v in a list, or an empty view when the list has no such entry.
inline std::string_view label(Labels list, std::size_t v) {
    // The index is unsigned, so a negative number passed by mistake turns into a huge one and
    // takes the empty branch too. With kDataType (11 entries), 10 gives "counter" and 11 gives an
    // empty view. No list here has an empty label, so empty() is a clear sign of an unknown code;
    // DesignCheck.cpp relies on that for line types and lookup codes.
    return v < list.size() ? list[v] : std::string_view{};
}

// ---- Forms and menus ----
inline constexpr std::array<std::string_view, 2> kFont = {KESTA_TRANSLATE_NOOP("Editor", "small"),
                                                          KESTA_TRANSLATE_NOOP("Editor", "large")};

// TargetCode destinations: "Main", "form  1".."form  10", "menu  1".."menu  10".
inline constexpr std::array<std::string_view, 21> kTarget = {
    KESTA_TRANSLATE_NOOP("Editor", "Main"),     KESTA_TRANSLATE_NOOP("Editor", "form  1"),
    KESTA_TRANSLATE_NOOP("Editor", "form  2"),  KESTA_TRANSLATE_NOOP("Editor", "form  3"),
    KESTA_TRANSLATE_NOOP("Editor", "form  4"),  KESTA_TRANSLATE_NOOP("Editor", "form  5"),
    KESTA_TRANSLATE_NOOP("Editor", "form  6"),  KESTA_TRANSLATE_NOOP("Editor", "form  7"),
    KESTA_TRANSLATE_NOOP("Editor", "form  8"),  KESTA_TRANSLATE_NOOP("Editor", "form  9"),
    KESTA_TRANSLATE_NOOP("Editor", "form  10"), KESTA_TRANSLATE_NOOP("Editor", "menu  1"),
    KESTA_TRANSLATE_NOOP("Editor", "menu  2"),  KESTA_TRANSLATE_NOOP("Editor", "menu  3"),
    KESTA_TRANSLATE_NOOP("Editor", "menu  4"),  KESTA_TRANSLATE_NOOP("Editor", "menu  5"),
    KESTA_TRANSLATE_NOOP("Editor", "menu  6"),  KESTA_TRANSLATE_NOOP("Editor", "menu  7"),
    KESTA_TRANSLATE_NOOP("Editor", "menu  8"),  KESTA_TRANSLATE_NOOP("Editor", "menu  9"),
    KESTA_TRANSLATE_NOOP("Editor", "menu  10")};

// The order has to agree with the type constants that code compares against, such as kTypeNil and
// kTypeExtension. If the two drift apart, checks still test the right type but their messages name
// the wrong one.
inline constexpr std::array<std::string_view, 11> kDataType = {
    KESTA_TRANSLATE_NOOP("Editor", "nil"),       KESTA_TRANSLATE_NOOP("Editor", "text"),
    KESTA_TRANSLATE_NOOP("Editor", "integer"),   KESTA_TRANSLATE_NOOP("Editor", "real"),
    KESTA_TRANSLATE_NOOP("Editor", "letter"),    KESTA_TRANSLATE_NOOP("Editor", "fixed data"),
    KESTA_TRANSLATE_NOOP("Editor", "prompt"),    KESTA_TRANSLATE_NOOP("Editor", "lookup"),
    KESTA_TRANSLATE_NOOP("Editor", "extension"), KESTA_TRANSLATE_NOOP("Editor", "boolean"),
    KESTA_TRANSLATE_NOOP("Editor", "counter")};

// One "nil" and then three groups of eight: codes 1 to 8 are plain, 9 to 16 carry "-", and 17 to
// 24 carry "+". The equal group size lets checkLineLookup() get the field number by arithmetic:
// code 11 gives (11 - 1) % 8 + 1 = 3, which is "-field 3". A ninth field in one group would break
// that formula.
inline constexpr std::array<std::string_view, 25> kLineLookup = {
    KESTA_TRANSLATE_NOOP("Editor", "nil"),      KESTA_TRANSLATE_NOOP("Editor", "field 1"),
    KESTA_TRANSLATE_NOOP("Editor", "field 2"),  KESTA_TRANSLATE_NOOP("Editor", "field 3"),
    KESTA_TRANSLATE_NOOP("Editor", "field 4"),  KESTA_TRANSLATE_NOOP("Editor", "field 5"),
    KESTA_TRANSLATE_NOOP("Editor", "field 6"),  KESTA_TRANSLATE_NOOP("Editor", "field 7"),
    KESTA_TRANSLATE_NOOP("Editor", "field 8"),  KESTA_TRANSLATE_NOOP("Editor", "-field 1"),
    KESTA_TRANSLATE_NOOP("Editor", "-field 2"), KESTA_TRANSLATE_NOOP("Editor", "-field 3"),
    KESTA_TRANSLATE_NOOP("Editor", "-field 4"), KESTA_TRANSLATE_NOOP("Editor", "-field 5"),
    KESTA_TRANSLATE_NOOP("Editor", "-field 6"), KESTA_TRANSLATE_NOOP("Editor", "-field 7"),
    KESTA_TRANSLATE_NOOP("Editor", "-field 8"), KESTA_TRANSLATE_NOOP("Editor", "+field 1"),
    KESTA_TRANSLATE_NOOP("Editor", "+field 2"), KESTA_TRANSLATE_NOOP("Editor", "+field 3"),
    KESTA_TRANSLATE_NOOP("Editor", "+field 4"), KESTA_TRANSLATE_NOOP("Editor", "+field 5"),
    KESTA_TRANSLATE_NOOP("Editor", "+field 6"), KESTA_TRANSLATE_NOOP("Editor", "+field 7"),
    KESTA_TRANSLATE_NOOP("Editor", "+field 8")};

// After "nil" come six formats with the plus sign in front (1 to 6), then the same six in the same
// order with it behind (7 to 12). Adding 6 therefore keeps the format and moves the sign: 2 is
// "+mm/dd/yyyy" and 8 is "mm/dd/yyyy+". The patterns are not marked for translation because they
// are codes, not words.
inline constexpr std::array<std::string_view, 13> kDateStamp = {
    "nil",       "+yyyy/mm/dd", "+mm/dd/yyyy", "+dd/mm/yyyy", "+yyyymmdd",
    "+mmddyyyy", "+ddmmyyyy",   "yyyy/mm/dd+", "mm/dd/yyyy+", "dd/mm/yyyy+",
    "yyyymmdd+", "mmddyyyy+",   "ddmmyyyy+"};

// Built like kDateStamp but with four formats, so the step between the two halves is 4: value 2 is
// "+hh:mm" and value 6 is "hh:mm+".
inline constexpr std::array<std::string_view, 9> kTimeStamp = {
    "nil", "+hh:mm:ss", "+hh:mm", "+hhmmss", "+hhmm", "hh:mm:ss+", "hh:mm+", "hhmmss+", "hhmm+"};

// There is no "nil" here, so a zeroed value already means "save". The values are plain numbers and
// not flags: "save & update" is an entry of its own, 2, and is not made by combining 0 and 1.
inline constexpr std::array<std::string_view, 6> kRecordAction = {
    KESTA_TRANSLATE_NOOP("Editor", "save"),
    KESTA_TRANSLATE_NOOP("Editor", "update lookup"),
    KESTA_TRANSLATE_NOOP("Editor", "save & update"),
    KESTA_TRANSLATE_NOOP("Editor", "pass down"),
    KESTA_TRANSLATE_NOOP("Editor", "output record"),
    KESTA_TRANSLATE_NOOP("Editor", "output screen")};

// The value counts files from 1 because 0 stands for none. Code that indexes an array of lookup
// files has to subtract one first, as checkLineLookup() does: value 2, "2nd lookup file", is
// element 1.
inline constexpr std::array<std::string_view, 4> kLookupFile = {
    KESTA_TRANSLATE_NOOP("Editor", "nil"), KESTA_TRANSLATE_NOOP("Editor", "1st lookup file"),
    KESTA_TRANSLATE_NOOP("Editor", "2nd lookup file"),
    KESTA_TRANSLATE_NOOP("Editor", "3rd lookup file")};

// "both" is the separate value 2, not the other two values joined as bits, so a test for reader
// input has to accept 0 and 2.
inline constexpr std::array<std::string_view, 3> kInputSource = {
    KESTA_TRANSLATE_NOOP("Editor", "reader"), KESTA_TRANSLATE_NOOP("Editor", "keypad"),
    KESTA_TRANSLATE_NOOP("Editor", "both")};

// The four values split neatly into two bits: bit 0 chooses left or right and bit 1 chooses space
// or 0 as the fill. Value 3 has both bits set and is right aligned, filled with 0. Reordering the
// entries would lose this as well as the meaning of stored values.
inline constexpr std::array<std::string_view, 4> kAlignment = {
    KESTA_TRANSLATE_NOOP("Editor", "Left aligned (padded with space)"),
    KESTA_TRANSLATE_NOOP("Editor", "Right aligned (filled with space)"),
    KESTA_TRANSLATE_NOOP("Editor", "Left aligned (padded with 0)"),
    KESTA_TRANSLATE_NOOP("Editor", "Right aligned (filled with 0)")};

// Zero switches the feature off, and the two other values differ in the side of the scan on which
// ENTER is put. Testing for nonzero tells whether it is on, but not in which order.
inline constexpr std::array<std::string_view, 3> kAutoEnter = {
    KESTA_TRANSLATE_NOOP("Editor", "No"), KESTA_TRANSLATE_NOOP("Editor", "Scan+ENTER"),
    KESTA_TRANSLATE_NOOP("Editor", "ENTER+Scan")};

// checkStart() treats every nonzero value as the menu, while label() has text for 0 and 1 alone. A
// stored 2 would thus be checked as a start from menu 1 but have an empty label.
inline constexpr std::array<std::string_view, 2> kStartFrom = {
    KESTA_TRANSLATE_NOOP("Editor", "form 1"), KESTA_TRANSLATE_NOOP("Editor", "menu 1")};

// ---- Lookup files ----
inline constexpr std::array<std::string_view, 4> kNoMatchAction = {
    KESTA_TRANSLATE_NOOP("Editor", "Continue"),
    KESTA_TRANSLATE_NOOP("Editor", "Show warning message"),
    KESTA_TRANSLATE_NOOP("Editor", "Insert to lookup file"),
    KESTA_TRANSLATE_NOOP("Editor", "Show warning message & Insert")};

// ---- Terminal system settings ----
inline constexpr std::array<std::string_view, 4> kUploadPort = {
    KESTA_TRANSLATE_NOOP("Editor", "RS-232 / Cradle"),
    KESTA_TRANSLATE_NOOP("Editor", "IR Transceiver"),
    KESTA_TRANSLATE_NOOP("Editor", "Standard IrDA"),
    KESTA_TRANSLATE_NOOP("Editor", "Keyboard Wedge")};
// The same three choices as the start of kUploadPort, in the same order, without its fourth. Value
// 3 is therefore "Keyboard Wedge" for an upload and has no label here, so the two lists cannot
// stand in for each other.
inline constexpr std::array<std::string_view, 3> kDownloadPort = {
    KESTA_TRANSLATE_NOOP("Editor", "RS-232 / Cradle"),
    KESTA_TRANSLATE_NOOP("Editor", "IR Transceiver"),
    KESTA_TRANSLATE_NOOP("Editor", "Standard IrDA")};
// Speeds fall as the value rises, so 0 is the fastest. The order is that of kBaudRate, which holds
// the same five speeds without the unit.
inline constexpr std::array<std::string_view, 5> kTransmissionSpeed = {
    "115200 bps", "57600 bps", "38400 bps", "19200 bps", "9600 bps"};
// Here the value reads like a boolean, 1 being on; kRecordPrompting below runs the opposite way.
inline constexpr std::array<std::string_view, 2> kLcdBacklight = {
    KESTA_TRANSLATE_NOOP("Editor", "Turn off"), KESTA_TRANSLATE_NOOP("Editor", "Turn on")};
// Zero leaves deletion to be done by hand, so a zeroed setting never means automatic deletion.
inline constexpr std::array<std::string_view, 2> kDataDeletion = {
    KESTA_TRANSLATE_NOOP("Editor", "Manually"), KESTA_TRANSLATE_NOOP("Editor", "Automatically")};
// The order is reversed compared with a usual flag: 0 is "Yes" and 1 is "No". Code that treats the
// stored value as a boolean must invert it, or it will show and save the opposite of what was
// chosen.
inline constexpr std::array<std::string_view, 2> kRecordPrompting = {
    KESTA_TRANSLATE_NOOP("Editor", "Yes"), KESTA_TRANSLATE_NOOP("Editor", "No")};
// Unlike the BitLabel tables, these rows hold no byte or bit. The position in the list is the sole
// link between a label and its check, so code that pairs them with stored data must keep to this
// order.
inline constexpr std::array<std::string_view, 6> kSecurityChecks = {
    KESTA_TRANSLATE_NOOP("Editor", "System Settings"),
    KESTA_TRANSLATE_NOOP("Editor", "Edit Data"),
    KESTA_TRANSLATE_NOOP("Editor", "Delete Data"),
    KESTA_TRANSLATE_NOOP("Editor", "Set Date & Time"),
    KESTA_TRANSLATE_NOOP("Editor", "Download Program"),
    KESTA_TRANSLATE_NOOP("Editor", "Download Lookup")};
// The six labels follow the order of the six lists above that hold the choices themselves, from
// kUploadPort to kRecordPrompting. Keep both in step when a setting is added.
inline constexpr std::array<std::string_view, 6> kSettingChecks = {
    KESTA_TRANSLATE_NOOP("Editor", "Set Upload Port"),
    KESTA_TRANSLATE_NOOP("Editor", "Set Download Port"),
    KESTA_TRANSLATE_NOOP("Editor", "Transmission Speed"),
    KESTA_TRANSLATE_NOOP("Editor", "LCD Backlight"),
    KESTA_TRANSLATE_NOOP("Editor", "Data Deletion"),
    KESTA_TRANSLATE_NOOP("Editor", "Record Prompting")};

// ---- Keyboard wedge ----
inline constexpr std::array<std::string_view, 28> kKeyboardType = {"PCAT (US)",
                                                                   "PCAT (FR)",
                                                                   "PCAT (GR)",
                                                                   "PCAT (IT)",
                                                                   "PCAT (SV)",
                                                                   "PCAT (NO)",
                                                                   "PCAT (UK)",
                                                                   "PCAT (BE)",
                                                                   "PCAT (SP)",
                                                                   "PCAT (PO)",
                                                                   "PS55 A01-1",
                                                                   "PS55 A01-2",
                                                                   "PS55 A01-3",
                                                                   "PS55 001-1",
                                                                   "PS55 001-81",
                                                                   "PS55 001-2",
                                                                   "PS55 001-82",
                                                                   "PS55 001-3",
                                                                   "PS55 001-8A",
                                                                   "PS55 002-1, 003-1",
                                                                   "PS55 002-81, 003-81",
                                                                   "PS55 002-2, 003-2",
                                                                   "PS55 002-82, 003-82",
                                                                   "PS55 002-3, 003-3",
                                                                   "PS55 002-8A, 003-8A",
                                                                   "IBM 3477 TYPE 4",
                                                                   "PS2-30",
                                                                   "Memorex Telex 122 Keys"};
// Zero is the neutral choice in this list and in kDigitsLayout, so a zeroed keyboard setting reads
// as "Normal" in both.
inline constexpr std::array<std::string_view, 3> kLockType = {
    KESTA_TRANSLATE_NOOP("Editor", "Normal"),
    KESTA_TRANSLATE_NOOP("Editor", "Capital-lock keyboard"),
    KESTA_TRANSLATE_NOOP("Editor", "Shift-lock keyboard")};
// The two positions exclude each other and have values of their own, so a two-bit field could also
// hold 3, for which label() returns an empty view.
inline constexpr std::array<std::string_view, 3> kDigitsLayout = {
    KESTA_TRANSLATE_NOOP("Editor", "Normal"), KESTA_TRANSLATE_NOOP("Editor", "Lower position"),
    KESTA_TRANSLATE_NOOP("Editor", "Upper position")};
// Capital lock by the bit set in byte 4: bit 7, bit 6, bit 5.
inline constexpr std::array<std::string_view, 3> kCapitalLock = {
    KESTA_TRANSLATE_NOOP("Editor", "Auto-detection"),
    KESTA_TRANSLATE_NOOP("Editor", "Always locked"), KESTA_TRANSLATE_NOOP("Editor", "Ignore case")};

// ---- COM port and speed (ComSettings) ----
inline constexpr std::array<std::string_view, 6> kComPort = {"COM1", "COM2", "COM3",
                                                             "COM4", "COM5", "COM6"};
// Bare digits without "bps", in the same order as kTransmissionSpeed. An entry added or moved here
// needs the same change in kBaudRateValue below.
inline constexpr std::array<std::string_view, 5> kBaudRate = {"115200", "57600", "38400", "19200",
                                                              "9600"};
// The numbers that belong to kBaudRate, entry by entry: value 2 is the text "38400" there and the
// integer 38400 here. This array holds integers, so label() cannot read it and gives no bounds
// check; the caller must make sure the index is below 5.
inline constexpr std::array<int, 5> kBaudRateValue = {115200, 57600, 38400, 19200, 9600};

// ---- Barcode reader (lists M, R, S, C, V, T) ----
inline constexpr std::array<std::string_view, 9> kScanMode = {
    KESTA_TRANSLATE_NOOP("Editor", "Auto Off"),       KESTA_TRANSLATE_NOOP("Editor", "Continuous"),
    KESTA_TRANSLATE_NOOP("Editor", "Auto Power Off"), KESTA_TRANSLATE_NOOP("Editor", "Alternate"),
    KESTA_TRANSLATE_NOOP("Editor", "Momentary"),      KESTA_TRANSLATE_NOOP("Editor", "Repeat"),
    KESTA_TRANSLATE_NOOP("Editor", "Laser"),          KESTA_TRANSLATE_NOOP("Editor", "Test"),
    KESTA_TRANSLATE_NOOP("Editor", "Aiming")};
// Value and label agree as a count, 0 for none up to 3 for three times. The four entries cover
// everything two bits can hold.
inline constexpr std::array<std::string_view, 4> kReadRedundancy = {
    KESTA_TRANSLATE_NOOP("Editor", "None"), KESTA_TRANSLATE_NOOP("Editor", "One time"),
    KESTA_TRANSLATE_NOOP("Editor", "Two times"), KESTA_TRANSLATE_NOOP("Editor", "Three times")};
// Names of symbologies, left unmarked for translation. Value 3 would fit in two bits but has no
// entry.
inline constexpr std::array<std::string_view, 3> kStartStop25 = {"Industrial 25", "Interleave 25",
                                                                 "Matrix 25"};
// Two choices in one number: the upper bit gives the letter case, and the lower bit gives the
// second half of the pair. Value 2 is "ABCD / ABCD" and value 3 is "ABCD / TN*E".
inline constexpr std::array<std::string_view, 4> kCodabarPair = {"abcd / abcd", "abcd / tn*e",
                                                                 "ABCD / ABCD", "ABCD / TN*E"};
// What is verified and what is sent are separate settings: this list says how the check digits are
// tested, kMsiTransmit which of them go out.
inline constexpr std::array<std::string_view, 3> kMsiVerify = {
    KESTA_TRANSLATE_NOOP("Editor", "Single Modulo 10"),
    KESTA_TRANSLATE_NOOP("Editor", "Double Modulo 10"),
    KESTA_TRANSLATE_NOOP("Editor", "Modulo 11 & 10")};
// The value is not the number of digits left out: 0 drops one digit, 1 drops none and 2 drops two.
// Do not calculate with it.
inline constexpr std::array<std::string_view, 3> kMsiTransmit = {
    KESTA_TRANSLATE_NOOP("Editor", "Last digit not transmitted"),
    KESTA_TRANSLATE_NOOP("Editor", "Transmitted"),
    KESTA_TRANSLATE_NOOP("Editor", "Last 2 digits not transmitted")};

// Length mode bit of the Industrial 25, Interleave 25, Matrix 25 and MSI length pairs.
inline constexpr std::array<std::string_view, 2> kLengthMode = {
    KESTA_TRANSLATE_NOOP("Editor", "Fixed Length"),
    KESTA_TRANSLATE_NOOP("Editor", "Max / Min Length")};
// Byte 2 bit 1 of the barcode block.
inline constexpr std::array<std::string_view, 2> kTelepenFormat = {"AIM Telepen",
                                                                   "Original Telepen"};

// A named bit of the barcode block.
struct BitLabel {
    // Index into the barcode block, counted from 0. The enable flags use bytes 0 to 2 and the
    // other options bytes 5 to 11.
    int byte;
    // Bit 7 is the most significant, the numbering getBit() and setBit() expect, so a row can be
    // passed to them as it stands. Gaps are intended to stay gaps: byte 2 bit 3 has no row among
    // the flags. Byte 2 bit 1 is described twice, as the flag "Original Telepen" and as the index
    // into kTelepenFormat, so both must keep the same meaning.
    int bit;
    // The last row of kOptionFlags, "Negative Barcode", also leaves this empty because it belongs
    // to no single symbology, so emptiness alone does not mark an enable flag. Spelling differs
    // between the tables ("EAN8" and "EAN 8"), so rows cannot be matched by comparing names.
    std::string_view symbology;  // empty for the enable flags (kSymbologyFlags)
    // Not unique: "Transmit Checksum" stands on several rows, so an option needs its symbology
    // beside it to be understood. Byte and bit together identify a row within its table.
    std::string_view label;
};

// The symbology enable flags (bytes 0-2), labels as on the barcode page.
inline constexpr std::array<BitLabel, 22> kSymbologyFlags = {{
    {0, 7, "", "Code 39"},
    {0, 6, "", "Italian  Pharmacode"},
    {0, 5, "", "French  Pharmacode"},
    {0, 4, "", "Industrial 25"},
    {0, 3, "", "Interleave 25"},
    {0, 2, "", "Matrix 25"},
    {0, 1, "", "Codabar"},
    {0, 0, "", "Code 93"},
    {1, 7, "", "Code 128"},
    {1, 6, "", "UPCE"},
    {1, 5, "", "UPCE  Addon 2"},
    {1, 4, "", "UPCE  Addon 5"},
    {1, 3, "", "EAN8"},
    {1, 2, "", "EAN8  Addon 2"},
    {1, 1, "", "EAN8  Addon 5"},
    {1, 0, "", "EAN13  &  UPCA"},
    {2, 7, "", "EAN13  Addon 2"},
    {2, 6, "", "EAN13  Addon 5"},
    {2, 5, "", "MSI"},
    {2, 4, "", "Plessey"},
    {2, 2, "", "Telepen"},
    {2, 1, "", "Original Telepen"},
}};

// The other single-bit options, labelled as in the symbologies' parameter dialogs where they
// have a box there.
inline constexpr std::array<BitLabel, 27> kOptionFlags = {{
    {5, 7, "Code 39", KESTA_TRANSLATE_NOOP("Editor", "Transmit Start/Stop")},
    {5, 6, "Code 39", KESTA_TRANSLATE_NOOP("Editor", "Verify Checksum")},
    {5, 5, "Code 39", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {5, 4, "Code 39", KESTA_TRANSLATE_NOOP("Editor", "Code 39 Full ASCII")},
    {5, 3, "Italian Pharmacode", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {5, 2, "French Pharmacode", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {5, 1, "Interleave 25", KESTA_TRANSLATE_NOOP("Editor", "Verify Checksum")},
    {5, 0, "Interleave 25", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {6, 7, "Industrial 25", KESTA_TRANSLATE_NOOP("Editor", "Verify Checksum")},
    {6, 6, "Industrial 25", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {6, 5, "Matrix 25", KESTA_TRANSLATE_NOOP("Editor", "Verify Checksum")},
    {6, 4, "Matrix 25", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {7, 3, "Codabar", KESTA_TRANSLATE_NOOP("Editor", "Start/Stop Character")},
    {9, 3, "Plessey", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {9, 2, "Plessey", KESTA_TRANSLATE_NOOP("Editor", "Convert to UK Plessey")},
    {9, 1, "UPCE", KESTA_TRANSLATE_NOOP("Editor", "Convert to UPCA")},
    {9, 0, "EAN 13 and UPCA", KESTA_TRANSLATE_NOOP("Editor", "Convert UPCA to EAN 13")},
    {10, 7, "EAN 13", KESTA_TRANSLATE_NOOP("Editor", "ISBN Conversion")},
    {10, 6, "EAN 13", KESTA_TRANSLATE_NOOP("Editor", "ISSN Conversion")},
    {10, 5, "UPCE", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {10, 4, "UPCA", KESTA_TRANSLATE_NOOP("Editor", "Transmit UPCA Checksum")},
    {10, 3, "EAN 8", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {10, 2, "EAN 13", KESTA_TRANSLATE_NOOP("Editor", "Transmit Checksum")},
    {10, 1, "UPCE", KESTA_TRANSLATE_NOOP("Editor", "Transmit System Number")},
    {10, 0, "UPCA", KESTA_TRANSLATE_NOOP("Editor", "Transmit UPCA System Number")},
    {11, 7, "EAN 8", KESTA_TRANSLATE_NOOP("Editor", "Convert to EAN13")},
    {11, 4, "", KESTA_TRANSLATE_NOOP("Editor", "Negative Barcode")},
}};

}  // namespace kesta::codes
