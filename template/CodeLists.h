/*
 * Holds the fixed label tables that turn numbers stored in a design into readable text, in two
 * shapes. In the plain lists the position is the stored number: a caller cuts a field out of its
 * byte, for instance with getBits and a FieldRef from BarcodeFields.h, and hands list and number
 * to label(). The BitLabel tables are instead searched or walked, since each entry carries its own
 * byte and bit. Everything is constant, so there is no shared state and no order of calls.
 * Reordering a plain list changes the meaning of numbers already stored.
 */
#pragma once
// Every code list of the template, written once, in list order: entry i is the label of
// stored value i. The editors fill their lists from these and `kesta-cli dump` prints them.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace kesta::codes {

using Labels = std::span<const std::string_view>;

// The label of value v in a list, or an empty view when the list has no such entry.
inline std::string_view label(Labels list, std::size_t v) {
    // The bound check matters because a field can hold more values than its list names: the four
    // bits of the scan mode reach 15 while kScanMode ends at 8, so 9 gives an empty view. A
    // negative int passed as v turns into a huge size_t and ends the same way. The view is not a
    // copy; it points at the text the list refers to.
    return v < list.size() ? list[v] : std::string_view{};
}

// ---- Forms and menus ----
inline constexpr std::array<std::string_view, 2> kFont = {"small", "large"};

// TargetCode destinations: "Main", "form  1".."form  10", "menu  1".."menu  10".
inline constexpr std::array<std::string_view, 21> kTarget = {
    "Main",    "form  1", "form  2", "form  3",  "form  4", "form  5", "form  6",
    "form  7", "form  8", "form  9", "form  10", "menu  1", "menu  2", "menu  3",
    "menu  4", "menu  5", "menu  6", "menu  7",  "menu  8", "menu  9", "menu  10"};

// A new type can only go at the end: placed before "counter", it would take value 10 and move
// "counter" to 11.
inline constexpr std::array<std::string_view, 11> kDataType = {
    "nil",    "text",   "integer",   "real",    "letter", "fixed data",
    "prompt", "lookup", "extension", "boolean", "counter"};

// After "nil" come three runs of eight: plain 1 to 8, minus 9 to 16, plus 17 to 24. For v above 0
// the field number is (v - 1) % 8 + 1 and (v - 1) / 8 picks the run. Value 19 gives 18 % 8 + 1 = 3
// and run 2, "+field 3".
inline constexpr std::array<std::string_view, 25> kLineLookup = {
    "nil",      "field 1",  "field 2",  "field 3",  "field 4",  "field 5",  "field 6",
    "field 7",  "field 8",  "-field 1", "-field 2", "-field 3", "-field 4", "-field 5",
    "-field 6", "-field 7", "-field 8", "+field 1", "+field 2", "+field 3", "+field 4",
    "+field 5", "+field 6", "+field 7", "+field 8"};

// Values 1 to 6 have the plus in front, and 7 to 12 repeat the same formats in the same order with
// it behind. Adding 6 therefore moves the plus: 4 is "+yyyymmdd" and 10 is "yyyymmdd+".
inline constexpr std::array<std::string_view, 13> kDateStamp = {
    "nil",       "+yyyy/mm/dd", "+mm/dd/yyyy", "+dd/mm/yyyy", "+yyyymmdd",
    "+mmddyyyy", "+ddmmyyyy",   "yyyy/mm/dd+", "mm/dd/yyyy+", "dd/mm/yyyy+",
    "yyyymmdd+", "mmddyyyy+",   "ddmmyyyy+"};

// Built like kDateStamp but with four formats, so the distance between the two halves is 4: 2 is
// "+hh:mm" and 6 is "hh:mm+".
inline constexpr std::array<std::string_view, 9> kTimeStamp = {
    "nil", "+hh:mm:ss", "+hh:mm", "+hhmmss", "+hhmm", "hh:mm:ss+", "hh:mm+", "hhmmss+", "hhmm+"};

// There is no "nil" here: 0 already means "save".
inline constexpr std::array<std::string_view, 6> kRecordAction = {
    "save", "update lookup", "save & update", "pass down", "output record", "output screen"};

inline constexpr std::array<std::string_view, 4> kLookupFile = {
    "nil", "1st lookup file", "2nd lookup file", "3rd lookup file"};

// These are positions, not flags to combine: "both" is 2, not 3.
inline constexpr std::array<std::string_view, 3> kInputSource = {"reader", "keypad", "both"};

// Two choices in one number: bit 0 selects right alignment and bit 1 selects 0 instead of space as
// the filler. Value 3 has both set, "Right aligned (filled with 0)".
inline constexpr std::array<std::string_view, 4> kAlignment = {
    "Left aligned (padded with space)", "Right aligned (filled with space)",
    "Left aligned (padded with 0)", "Right aligned (filled with 0)"};

inline constexpr std::array<std::string_view, 3> kAutoEnter = {"No", "Scan+ENTER", "ENTER+Scan"};

// Numbered apart from kTarget: "menu 1" is 1 here but 11 there.
inline constexpr std::array<std::string_view, 2> kStartFrom = {"form 1", "menu 1"};

// ---- Lookup files ----
inline constexpr std::array<std::string_view, 4> kNoMatchAction = {
    "Continue", "Show warning message", "Insert to lookup file", "Show warning message & Insert"};

// ---- Terminal system settings ----
inline constexpr std::array<std::string_view, 4> kUploadPort = {"RS-232 / Cradle", "IR Transceiver",
                                                                "Standard IrDA", "Keyboard Wedge"};
// Matches the first three entries of kUploadPort, but upload value 3, "Keyboard Wedge", has no
// entry here and would give an empty label.
inline constexpr std::array<std::string_view, 3> kDownloadPort = {
    "RS-232 / Cradle", "IR Transceiver", "Standard IrDA"};
// Runs from fastest to slowest, so a larger stored value means a lower speed. The order is the
// same as in kBaudRate.
inline constexpr std::array<std::string_view, 5> kTransmissionSpeed = {
    "115200 bps", "57600 bps", "38400 bps", "19200 bps", "9600 bps"};
inline constexpr std::array<std::string_view, 2> kLcdBacklight = {"Turn off", "Turn on"};
inline constexpr std::array<std::string_view, 2> kDataDeletion = {"Manually", "Automatically"};
// The reverse of the usual reading of a flag: 0 is "Yes" and 1 is "No", so the stored value must
// not be used directly as a boolean for prompting.
inline constexpr std::array<std::string_view, 2> kRecordPrompting = {"Yes", "No"};
inline constexpr std::array<std::string_view, 6> kSecurityChecks = {
    "System Settings", "Edit Data",        "Delete Data",
    "Set Date & Time", "Download Program", "Download Lookup"};
// In the order of the six lists from kUploadPort to kRecordPrompting, one entry for each.
inline constexpr std::array<std::string_view, 6> kSettingChecks = {
    "Set Upload Port", "Set Download Port", "Transmission Speed",
    "LCD Backlight",   "Data Deletion",     "Record Prompting"};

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
// Read through kLockTypeField, bits 2..1 of byte 4. With only bit 2 set the byte is 0x04, and 0x04
// >> 1 gives 2, "Shift-lock keyboard". The two bits can also hold 3, which has no label.
inline constexpr std::array<std::string_view, 3> kLockType = {"Normal", "Capital-lock keyboard",
                                                              "Shift-lock keyboard"};
inline constexpr std::array<std::string_view, 3> kDigitsLayout = {"Normal", "Lower position",
                                                                  "Upper position"};
// Capital lock by the bit set in byte 4: bit 7, bit 6, bit 5.
inline constexpr std::array<std::string_view, 3> kCapitalLock = {"Auto-detection", "Always locked",
                                                                 "Ignore case"};

// ---- COM port and speed (ComSettings) ----
inline constexpr std::array<std::string_view, 6> kComPort = {"COM1", "COM2", "COM3",
                                                             "COM4", "COM5", "COM6"};
// Entry i is the text of kBaudRateValue[i], so the two arrays must change together.
inline constexpr std::array<std::string_view, 5> kBaudRate = {"115200", "57600", "38400", "19200",
                                                              "9600"};
// With the size fixed at 5, an initializer left out still compiles and leaves a speed of 0 at the
// end.
inline constexpr std::array<int, 5> kBaudRateValue = {115200, 57600, 38400, 19200, 9600};

// ---- Barcode reader (lists M, R, S, C, V, T) ----
inline constexpr std::array<std::string_view, 9> kScanMode = {
    "Auto Off", "Continuous", "Auto Power Off", "Alternate", "Momentary",
    "Repeat",   "Laser",      "Test",           "Aiming"};
// Four entries fill the two bits of kReadRedundancyField, so no stored value lacks a label.
inline constexpr std::array<std::string_view, 4> kReadRedundancy = {"None", "One time", "Two times",
                                                                    "Three times"};
inline constexpr std::array<std::string_view, 3> kStartStop25 = {"Industrial 25", "Interleave 25",
                                                                 "Matrix 25"};
// The upper bit of the pair selects capitals and the lower one the "tn*e" ending. Byte 7 equal to
// 0x28 has bit 3 set, so the pair applies, and bits 5..4 give 2, "ABCD / ABCD".
inline constexpr std::array<std::string_view, 4> kCodabarPair = {"abcd / abcd", "abcd / tn*e",
                                                                 "ABCD / ABCD", "ABCD / TN*E"};
inline constexpr std::array<std::string_view, 3> kMsiVerify = {
    "Single Modulo 10", "Double Modulo 10", "Modulo 11 & 10"};
// Value 0 is not plain transmission; "Transmitted" is 1. The field is bits 5..4 of byte 9, whose
// low four bits belong to Plessey, UPCE and UPCA options and must survive a change.
inline constexpr std::array<std::string_view, 3> kMsiTransmit = {
    "Last digit not transmitted", "Transmitted", "Last 2 digits not transmitted"};

// Length mode bit of the Industrial 25, Interleave 25, Matrix 25 and MSI length pairs.
inline constexpr std::array<std::string_view, 2> kLengthMode = {"Fixed Length", "Max / Min Length"};
// Byte 2 bit 1 of the barcode block.
inline constexpr std::array<std::string_view, 2> kTelepenFormat = {"AIM Telepen",
                                                                   "Original Telepen"};

// A named bit of the barcode block.
struct BitLabel {
    // Stored because position cannot stand in for it: bit 3 of byte 2 has no entry, so Telepen at
    // byte 2, bit 2 is entry 20 and not 21.
    int byte;
    // Counted as getBit expects, with 7 for mask 0x80.
    int bit;
    // Empty for "Negative Barcode" in kOptionFlags too, so an empty value does not prove an enable
    // flag.
    std::string_view symbology;  // empty for the enable flags (kSymbologyFlags)
    // Not unique by itself: "Transmit Checksum" occurs under several symbologies, so show or
    // search it together with symbology.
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
    {5, 7, "Code 39", "Transmit Start/Stop"},
    {5, 6, "Code 39", "Verify Checksum"},
    {5, 5, "Code 39", "Transmit Checksum"},
    {5, 4, "Code 39", "Code 39 Full ASCII"},
    {5, 3, "Italian Pharmacode", "Transmit Checksum"},
    {5, 2, "French Pharmacode", "Transmit Checksum"},
    {5, 1, "Interleave 25", "Verify Checksum"},
    {5, 0, "Interleave 25", "Transmit Checksum"},
    {6, 7, "Industrial 25", "Verify Checksum"},
    {6, 6, "Industrial 25", "Transmit Checksum"},
    {6, 5, "Matrix 25", "Verify Checksum"},
    {6, 4, "Matrix 25", "Transmit Checksum"},
    {7, 3, "Codabar", "Start/Stop Character"},
    {9, 3, "Plessey", "Transmit Checksum"},
    {9, 2, "Plessey", "Convert to UK Plessey"},
    {9, 1, "UPCE", "Convert to UPCA"},
    {9, 0, "EAN 13 and UPCA", "Convert UPCA to EAN 13"},
    {10, 7, "EAN 13", "ISBN Conversion"},
    {10, 6, "EAN 13", "ISSN Conversion"},
    {10, 5, "UPCE", "Transmit Checksum"},
    {10, 4, "UPCA", "Transmit UPCA Checksum"},
    {10, 3, "EAN 8", "Transmit Checksum"},
    {10, 2, "EAN 13", "Transmit Checksum"},
    {10, 1, "UPCE", "Transmit System Number"},
    {10, 0, "UPCA", "Transmit UPCA System Number"},
    {11, 7, "EAN 8", "Convert to EAN13"},
    {11, 4, "", "Negative Barcode"},
}};

}  // namespace kesta::codes
