#pragma once
// The rules of the barcode page and its parameter dialogs that need no widget: what the
// page's apply and each dialog's OK write, and the length-pair rules; where each control
// lives in the block is the map of template/BarcodeFields.h. Every write goes through
// getBits/setBits, so a dialog changes only the bits it names and every other bit of the byte keeps
// its value.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "template/ApplicationTemplate.h"
#include "template/BarcodeFields.h"

namespace kesta::editor {

bool getFlag(const BarcodeSettings& b, BitRef r);
void setFlag(BarcodeSettings& b, BitRef r, bool on);
unsigned getField(const BarcodeSettings& b, FieldRef f);
void setField(BarcodeSettings& b, FieldRef f, unsigned value);

// Labels from the code lists: a symbology's enable box, a parameter dialog's check box.
std::string_view symbologyLabel(BitRef r);
std::string_view optionLabel(BitRef r);

struct BarcodePageValues {
    int scanMode = -1;  // -1: the stored value has no entry in codes::kScanMode
    int readRedundancy = 0;
    std::uint8_t readTimeout = 0;
    std::array<bool, kPageSymbologyCount> enabled{};
    bool negative = false;
};
BarcodePageValues readBarcodePage(const BarcodeSettings& b);
// Writes scan mode, read redundancy, the time-out, the 21 enable bits and "Negative
// Barcode". A scan mode of -1 keeps the stored nibble.
void applyBarcodePage(BarcodeSettings& b, const BarcodePageValues& v);

// Codabar: "None" is choice 0, the pairs of codes::kCodabarPair are choices 1 to 4.
int codabarChoice(const BarcodeSettings& b);
void setCodabarChoice(BarcodeSettings& b, int choice);

// ---- Length dialogs ----
inline constexpr unsigned kMaxSymbolLength = 127;  // length 1 has seven bits

struct LengthValues {
    int startStop =
        -1;  // -1: value 3, which codes::kStartStop25 lacks; kept until a choice is made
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
