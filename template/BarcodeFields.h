#pragma once
// Where every field of the 24-byte barcode block lives: the one map that the barcode page and
// its parameter dialogs, `kesta-cli dump` and the text form of a design all read. Bytes count
// from 0, bit 7 is the most significant; a field of two or more bits holds the index of its
// entry in the value list named beside it (CodeLists.h).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/Translatable.h"

namespace kesta {

struct BitRef {
    int byte;
    int bit;
};
struct FieldRef {
    int byte;
    int hi;
    int lo;
};

// ---- The barcode page ----
inline constexpr FieldRef kScanModeField{20, 7, 4};        // codes::kScanMode
inline constexpr FieldRef kReadRedundancyField{11, 3, 2};  // codes::kReadRedundancy
inline constexpr int kReadTimeoutByte = 21;                // seconds
inline constexpr BitRef kNegativeBarcode{11, 4};

// The 21 symbology enable boxes, in the page's order.
inline constexpr int kPageSymbologyCount = 21;
inline constexpr std::array<BitRef, kPageSymbologyCount> kPageSymbologies = {{
    {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1},  // Code 39 .. Codabar
    {2, 5}, {2, 4},                                          // MSI, Plessey
    {0, 0}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},  // Code 93 .. EAN8  Addon 2
    {1, 1}, {1, 0}, {2, 7}, {2, 6}, {2, 2},                  // EAN8  Addon 5 .. Telepen
}};

// ---- Parameter dialogs made of check boxes ----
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
    {"Code39Dlg", KESTA_TRANSLATE_NOOP("Editor", "Code 39 Parameters"), kCode39Boxes},
    {"ItalyPharmaDlg", KESTA_TRANSLATE_NOOP("Editor", "Italian Pharmacode Parameters"),
     kItalyPharmaBoxes},
    {"FrenchPharmaDlg", KESTA_TRANSLATE_NOOP("Editor", "French Pharmacode Parameters"),
     kFrenchPharmaBoxes},
    {"PlesseyDlg", KESTA_TRANSLATE_NOOP("Editor", "Plessey Parameters"), kPlesseyBoxes},
    {"UPCEDlg", KESTA_TRANSLATE_NOOP("Editor", "UPCE Parameters"), kUpceBoxes},
    {"EAN8Dlg", KESTA_TRANSLATE_NOOP("Editor", "EAN 8 Parameters"), kEan8Boxes},
    {"EAN13Dlg", KESTA_TRANSLATE_NOOP("Editor", "EAN 13 and UPCA Parameters"), kEan13Boxes},
}};

// ---- Length dialogs: a start/stop choice, two check boxes and a length pair ----
struct LengthDialogInfo {
    std::string_view resource;
    std::string_view title;
    bool msi;            // MSI: kMsiVerify and kMsiTransmit instead of start/stop and the boxes
    FieldRef startStop;  // codes::kStartStop25
    BitRef verify;
    BitRef transmit;
    int lengthByte;  // bit 7 the mode ("Max / Min Length" when set), bits 6..0 length 1;
                     // length 2 is the next byte
};
inline constexpr FieldRef kMsiVerifyField{9, 7, 6};    // codes::kMsiVerify
inline constexpr FieldRef kMsiTransmitField{9, 5, 4};  // codes::kMsiTransmit
inline constexpr std::array<LengthDialogInfo, 4> kLengthDialogs = {{
    {"Industrial25Dlg",
     KESTA_TRANSLATE_NOOP("Editor", "Industrial 25 Parameters"),
     false,
     {6, 1, 0},
     {6, 7},
     {6, 6},
     12},
    {"Interleave25Dlg",
     KESTA_TRANSLATE_NOOP("Editor", "Interleave 25 Parameters"),
     false,
     {6, 3, 2},
     {5, 1},
     {5, 0},
     14},
    {"Matrix25Dlg",
     KESTA_TRANSLATE_NOOP("Editor", "Matrix 25 Parameters"),
     false,
     {7, 7, 6},
     {6, 5},
     {6, 4},
     16},
    {"MSIDlg", KESTA_TRANSLATE_NOOP("Editor", "MSI Parameters"), true, {}, {}, {}, 18},
}};
inline constexpr int kLengthModeBit = 7;
inline constexpr FieldRef lengthOneField(const LengthDialogInfo& d) {
    return {d.lengthByte, 6, 0};
}
inline constexpr int lengthTwoByte(const LengthDialogInfo& d) {
    return d.lengthByte + 1;
}

// ---- One-choice dialogs ----
// Codabar "Start/Stop Character": bit 3 set means the pair of codes::kCodabarPair in bits 5..4.
inline constexpr BitRef kCodabarStartStop{7, 3};
inline constexpr FieldRef kCodabarPairField{7, 5, 4};
inline constexpr std::string_view kCodabarTitle =
    KESTA_TRANSLATE_NOOP("Editor", "Codabar Parameters");
// Telepen format: 1 "Original Telepen", 0 "AIM Telepen".
inline constexpr BitRef kTelepenOriginal{2, 1};
inline constexpr std::string_view kTelepenTitle =
    KESTA_TRANSLATE_NOOP("Editor", "Telepen Parameters");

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

// ---- Keyboard wedge fields kept in the block ----
inline constexpr int kKeyboardTypeByte = 3;
inline constexpr BitRef kNumericKeypad{4, 0};
inline constexpr FieldRef kLockTypeField{4, 2, 1};
inline constexpr FieldRef kDigitsLayoutField{4, 4, 3};
inline constexpr FieldRef kCapitalLockField{4, 7, 5};  // one bit: 7, 6 or 5
// The capital-lock choice a byte 4 reads as: 1 "Always locked" when bit 6 is set, else 2
// "Ignore case" when bit 5 is set, else 0 "Auto-detection".
inline constexpr int capitalLockOf(std::uint8_t byte4) {
    if (byte4 & 0x40) return 1;
    if (byte4 & 0x20) return 2;
    return 0;
}
inline constexpr int kInterCharDelayByte = 8;
inline constexpr int kTransmissionTimeoutByte = 23;

}  // namespace kesta
