#pragma once
// The rules of the barcode page and its parameter dialogs that need no widget: where each
// control lives in the block, what the page's apply and each dialog's OK write, and the
// length-pair rules. Every write goes through getBits/setBits, so a dialog changes only the
// bits it names and every other bit of the byte keeps its value.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

struct BitRef {
    int byte;
    int bit;
};
struct FieldRef {
    int byte;
    int hi;
    int lo;
};

bool getFlag(const BarcodeSettings& b, BitRef r);
void setFlag(BarcodeSettings& b, BitRef r, bool on);
unsigned getField(const BarcodeSettings& b, FieldRef f);
void setField(BarcodeSettings& b, FieldRef f, unsigned value);

// ---- The page ----
inline constexpr FieldRef kScanModeField{20, 7, 4};
inline constexpr FieldRef kReadRedundancyField{11, 3, 2};
inline constexpr int kReadTimeoutByte = 21;
inline constexpr BitRef kNegativeBarcode{11, 4};

// The 21 symbology boxes, in the page's order.
inline constexpr int kPageSymbologyCount = 21;
inline constexpr std::array<BitRef, kPageSymbologyCount> kPageSymbologies = {{
    {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1},  // Code 39 .. Codabar
    {2, 5}, {2, 4},                                          // MSI, Plessey
    {0, 0}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},  // Code 93 .. EAN8  Addon 2
    {1, 1}, {1, 0}, {2, 7}, {2, 6}, {2, 2},                  // EAN8  Addon 5 .. Telepen
}};

// Labels from the code lists: a symbology's enable box, a parameter dialog's check box.
std::string_view symbologyLabel(BitRef r);
std::string_view optionLabel(BitRef r);

struct BarcodePageValues {
    int scanMode = -1;  // -1: the stored value has no entry in list M
    int readRedundancy = 0;
    std::uint8_t readTimeout = 0;
    std::array<bool, kPageSymbologyCount> enabled{};
    bool negative = false;
};
BarcodePageValues readBarcodePage(const BarcodeSettings& b);
// Writes scan mode, read redundancy, the time-out, the 21 enable bits and "Negative
// Barcode". A scan mode of -1 keeps the stored nibble.
void applyBarcodePage(BarcodeSettings& b, const BarcodePageValues& v);

// ---- Parameter dialogs ----
struct CheckDialogInfo {
    std::string_view resource;
    std::string_view title;
    std::span<const BitRef> boxes;  // in the dialog's order
};
inline constexpr BitRef kCode39Boxes[] = {{5, 7}, {5, 6}, {5, 5}, {5, 4}};
inline constexpr BitRef kItalyPharmaBoxes[] = {{5, 3}};
inline constexpr BitRef kFrenchPharmaBoxes[] = {{5, 2}};
inline constexpr BitRef kPlesseyBoxes[] = {{9, 2}, {9, 3}};
inline constexpr BitRef kUpceBoxes[] = {{9, 1}, {10, 1}, {10, 5}};
inline constexpr BitRef kEan8Boxes[] = {{11, 7}, {10, 3}};
inline constexpr BitRef kEan13Boxes[] = {{10, 7}, {10, 6}, {10, 2}, {10, 0}, {10, 4}, {9, 0}};
inline constexpr std::array<CheckDialogInfo, 7> kCheckDialogs = {{
    {"Code39Dlg", "Code 39 Parameters", kCode39Boxes},
    {"ItalyPharmaDlg", "Italian Pharmacode Parameters", kItalyPharmaBoxes},
    {"FrenchPharmaDlg", "French Pharmacode Parameters", kFrenchPharmaBoxes},
    {"PlesseyDlg", "Plessey Parameters", kPlesseyBoxes},
    {"UPCEDlg", "UPCE Parameters", kUpceBoxes},
    {"EAN8Dlg", "EAN 8 Parameters", kEan8Boxes},
    {"EAN13Dlg", "EAN 13 and UPCA Parameters", kEan13Boxes},
}};

struct LengthDialogInfo {
    std::string_view resource;
    std::string_view title;
    bool msi;            // MSI: checksum lists V and T instead of start/stop and the boxes
    FieldRef startStop;  // list S
    BitRef verify;
    BitRef transmit;
    int lengthByte;  // mode bit and length 1; length 2 is the next byte
};
inline constexpr FieldRef kMsiVerifyField{9, 7, 6};
inline constexpr FieldRef kMsiTransmitField{9, 5, 4};
inline constexpr std::array<LengthDialogInfo, 4> kLengthDialogs = {{
    {"Industrial25Dlg", "Industrial 25 Parameters", false, {6, 1, 0}, {6, 7}, {6, 6}, 12},
    {"Interleave25Dlg", "Interleave 25 Parameters", false, {6, 3, 2}, {5, 1}, {5, 0}, 14},
    {"Matrix25Dlg", "Matrix 25 Parameters", false, {7, 7, 6}, {6, 5}, {6, 4}, 16},
    {"MSIDlg", "MSI Parameters", true, {}, {}, {}, 18},
}};

// Codabar: "None" is choice 0, the pairs of list C are choices 1 to 4.
inline constexpr BitRef kCodabarStartStop{7, 3};
inline constexpr FieldRef kCodabarPairField{7, 5, 4};
int codabarChoice(const BarcodeSettings& b);
void setCodabarChoice(BarcodeSettings& b, int choice);

// Telepen format: 1 "Original Telepen", 0 "AIM Telepen".
inline constexpr BitRef kTelepenOriginal{2, 1};

// The "Parameters..." buttons, in the page's order, with the box they stand beside.
struct ParameterButton {
    BitRef symbology;
    std::string_view resource;
};
inline constexpr std::array<ParameterButton, 13> kParameterButtons = {{
    {{0, 7}, "Code39Dlg"},
    {{0, 6}, "ItalyPharmaDlg"},
    {{0, 5}, "FrenchPharmaDlg"},
    {{0, 4}, "Industrial25Dlg"},
    {{0, 3}, "Interleave25Dlg"},
    {{0, 2}, "Matrix25Dlg"},
    {{0, 1}, "CodabarDlg"},
    {{2, 5}, "MSIDlg"},
    {{2, 4}, "PlesseyDlg"},
    {{1, 6}, "UPCEDlg"},
    {{1, 3}, "EAN8Dlg"},
    {{1, 0}, "EAN13Dlg"},
    {{2, 2}, "TelepenDlg"},
}};

// ---- Length dialogs ----
inline constexpr unsigned kMaxSymbolLength = 127;  // length 1 has seven bits

struct LengthValues {
    int startStop = -1;  // -1: value 3, which list S lacks; kept until a choice is made
    bool verify = false;
    bool transmit = false;
    int msiVerify = -1;
    int msiTransmit = -1;
    bool maxMin = false;
    unsigned upper = 0;  // value 1
    unsigned lower = 0;  // value 2
};
LengthValues readLengthDialog(const BarcodeSettings& b, const LengthDialogInfo& s);
// Writes the dialog's own fields, with the length pair brought into range.
void writeLengthDialog(BarcodeSettings& b, const LengthDialogInfo& s, const LengthValues& v);

// One change of the upper or lower edit: the value kept, and the text to put back when the
// edit holds something that is not a number.
struct LengthEditStep {
    unsigned value;
    std::optional<std::string> replaceText;
};
LengthEditStep upperLengthEdit(std::string_view text);
LengthEditStep lowerLengthEdit(std::string_view text);

// At OK: length 1 at least 1; length 2 at least 1 and never above length 1.
struct LengthPair {
    std::uint8_t length1;
    std::uint8_t length2;
};
LengthPair finishLengths(unsigned upper, unsigned lower);

struct LengthLabels {
    std::string_view upper;
    std::string_view lower;
};
LengthLabels lengthLabels(bool maxMin);

}  // namespace kesta::editor
