/*
 * Translates between the packed bytes of a barcode block and the plain values that the editor's
 * page and dialogs show. Reading turns bits into list choices, with -1 for a value that has no
 * entry; the page and length writers skip a -1, so the stored bits survive. Writers change just
 * their own bits and bytes, which lets several dialogs share one block. Lengths may be out of
 * range while being edited, and finishLengths brings them into order before they are stored.
 */
#include "editor/BarcodeRules.h"

#include <algorithm>

#include "editor/NumberText.h"
#include "template/BitField.h"
#include "template/CodeLists.h"
#include "ui/Translatable.h"

namespace kesta::editor {

bool getFlag(const BarcodeSettings& b, BitRef r) {
    return getBit(b.bytes[r.byte], r.bit);
}
void setFlag(BarcodeSettings& b, BitRef r, bool on) {
    setBit(b.bytes[r.byte], r.bit, on);
}
unsigned getField(const BarcodeSettings& b, FieldRef f) {
    return getBits(b.bytes[f.byte], f.hi, f.lo);
}
void setField(BarcodeSettings& b, FieldRef f, unsigned value) {
    setBits(b.bytes[f.byte], f.hi, f.lo, value);
}

namespace {
template <typename List>
std::string_view labelOf(const List& list, BitRef r) {
    auto it = std::find_if(list.begin(), list.end(), [&](const codes::BitLabel& l) {
        return l.byte == r.byte && l.bit == r.bit;
    });
    return it == list.end() ? std::string_view{} : it->label;
}

// A list field's value as a choice, or -1 when the list has no entry for it.
int choiceOf(unsigned value, std::size_t entries) {
    return value < entries ? static_cast<int>(value) : -1;
}
}  // namespace

std::string_view symbologyLabel(BitRef r) {
    return labelOf(codes::kSymbologyFlags, r);
}
std::string_view optionLabel(BitRef r) {
    return labelOf(codes::kOptionFlags, r);
}

BarcodePageValues readBarcodePage(const BarcodeSettings& b) {
    BarcodePageValues v;
    v.scanMode = choiceOf(getField(b, kScanModeField), codes::kScanMode.size());
    v.readRedundancy = static_cast<int>(getField(b, kReadRedundancyField));
    v.readTimeout = b.bytes[kReadTimeoutByte];
    for (int i = 0; i < kPageSymbologyCount; ++i) v.enabled[i] = getFlag(b, kPageSymbologies[i]);
    v.negative = getFlag(b, kNegativeBarcode);
    return v;
}

void applyBarcodePage(BarcodeSettings& b, const BarcodePageValues& v) {
    if (v.scanMode >= 0) setField(b, kScanModeField, static_cast<unsigned>(v.scanMode));
    if (v.readRedundancy >= 0)
        setField(b, kReadRedundancyField, static_cast<unsigned>(v.readRedundancy));
    b.bytes[kReadTimeoutByte] = v.readTimeout;
    for (int i = 0; i < kPageSymbologyCount; ++i) setFlag(b, kPageSymbologies[i], v.enabled[i]);
    setFlag(b, kNegativeBarcode, v.negative);
}

int codabarChoice(const BarcodeSettings& b) {
    // The pair counts only while the flag is on: flag off gives 0 whatever the pair holds, flag on
    // with pair 2 gives 3.
    if (!getFlag(b, kCodabarStartStop)) return 0;
    return 1 + static_cast<int>(getField(b, kCodabarPairField));
}

void setCodabarChoice(BarcodeSettings& b, int choice) {
    // "None" clears the pair as well, so no stale pair is carried to the terminal.
    setFlag(b, kCodabarStartStop, choice > 0);
    // Undoes the shift of codabarChoice: choice 3 stores pair 2. A choice of -1 is treated like 0.
    setField(b, kCodabarPairField, choice > 0 ? static_cast<unsigned>(choice - 1) : 0u);
}

LengthValues readLengthDialog(const BarcodeSettings& b, const LengthDialogInfo& s) {
    LengthValues v;
    // MSI has two list fields of its own in place of start/stop, verify and transmit. The members
    // of the other kind are not filled, and writeLengthDialog branches the same way, so it does
    // not use them.
    if (s.msi) {
        v.msiVerify = choiceOf(getField(b, kMsiVerifyField), codes::kMsiVerify.size());
        v.msiTransmit = choiceOf(getField(b, kMsiTransmitField), codes::kMsiTransmit.size());
    } else {
        v.startStop = choiceOf(getField(b, s.startStop), codes::kStartStop25.size());
        v.verify = getFlag(b, s.verify);
        v.transmit = getFlag(b, s.transmit);
    }
    v.maxMin = getFlag(b, {s.lengthByte, kLengthModeBit});
    v.upper = getField(b, lengthOneField(s));
    v.lower = b.bytes[lengthTwoByte(s)];
    return v;
}

void writeLengthDialog(BarcodeSettings& b, const LengthDialogInfo& s, const LengthValues& v) {
    if (s.msi) {
        if (v.msiVerify >= 0) setField(b, kMsiVerifyField, static_cast<unsigned>(v.msiVerify));
        if (v.msiTransmit >= 0)
            setField(b, kMsiTransmitField, static_cast<unsigned>(v.msiTransmit));
    } else {
        if (v.startStop >= 0) setField(b, s.startStop, static_cast<unsigned>(v.startStop));
        setFlag(b, s.verify, v.verify);
        setFlag(b, s.transmit, v.transmit);
    }
    const LengthPair p = finishLengths(v.upper, v.lower);
    setFlag(b, {s.lengthByte, kLengthModeBit}, v.maxMin);
    setField(b, lengthOneField(s), p.length1);
    b.bytes[lengthTwoByte(s)] = p.length2;
}

// A number above kMaxSymbolLength is capped in the value while no new text is given. Empty text
// counts as the maximum and is also left alone, so the box can be cleared while typing; only
// unreadable text gets a replacement.
LengthEditStep upperLengthEdit(std::string_view text) {
    if (auto n = readUnsigned(text)) return {std::min(*n, kMaxSymbolLength), std::nullopt};
    if (text.empty()) return {kMaxSymbolLength, std::nullopt};
    return {kMaxSymbolLength, std::to_string(kMaxSymbolLength)};
}

LengthEditStep lowerLengthEdit(std::string_view text) {
    // Neither capped nor raised here: 0 or a value above the upper length passes through, and
    // finishLengths settles it.
    if (auto n = readUnsigned(text)) return {*n, std::nullopt};
    if (text.empty()) return {1, std::nullopt};
    return {1, std::string("1")};
}

// The result keeps 1 <= length2 <= length1 <= kMaxSymbolLength. Upper 10 with lower 20 gives 10
// and 10, upper 10 with lower 0 gives 10 and 1, and upper 0 with lower 0 gives 1 and 1. The casts
// need kMaxSymbolLength to fit a byte.
LengthPair finishLengths(unsigned upper, unsigned lower) {
    const unsigned l1 = std::clamp(upper, 1u, kMaxSymbolLength);
    unsigned l2 = lower;
    if (l2 > l1)
        l2 = l1;
    else if (l2 == 0)
        l2 = 1;
    return {static_cast<std::uint8_t>(l1), static_cast<std::uint8_t>(l2)};
}

// Listed in the order of LengthPair: the first label goes with length1, the second with length2.
LengthLabels lengthLabels(bool maxMin) {
    if (maxMin)
        return {KESTA_TRANSLATE_NOOP("Editor", "Max Length :"),
                KESTA_TRANSLATE_NOOP("Editor", "Min Length :")};
    return {KESTA_TRANSLATE_NOOP("Editor", "Fixed Length 1:"),
            KESTA_TRANSLATE_NOOP("Editor", "Fixed Length 2:")};
}

}  // namespace kesta::editor
