/*
 * Moves the wedge settings between the template's packed bytes and the plain values a dialog works
 * with. readWedge() and writeWedge() use the same byte places and bit ranges, so a change to one
 * must be made in the other. Values with no matching entry travel as -1, which leaves their bits
 * alone on the way back.
 */
#include "editor/SettingsRules.h"

#include "template/BitField.h"
#include "template/CodeLists.h"
#include "template/TextSlot.h"

namespace kesta::editor {

namespace {
// Places of the wedge fields in the barcode block.
constexpr int kKeyboardTypeByte = 3;
constexpr int kOptionsByte = 4;
constexpr int kDelayByte = 8;
constexpr int kTimeoutByte = 23;
}  // namespace

void storePassword(ApplicationTemplate& t, std::string_view text) {
    setSlotText(t.password, text, /*fullAllowed=*/true);
}

// 0x60 has both bits and gives 1; 0x80 and 0x00 both give 0.
int capitalLockChoice(std::uint8_t byte4) {
    if (getBit(byte4, 6)) return 1;
    if (getBit(byte4, 5)) return 2;
    return 0;
}

WedgeValues readWedge(const ApplicationTemplate& t) {
    const auto& b = t.barcode.bytes;
    WedgeValues v;
    const std::uint8_t type = b[kKeyboardTypeByte];
    v.keyboardType = type < codes::kKeyboardType.size() ? type : -1;
    const std::uint8_t o = b[kOptionsByte];
    v.numericKeypad = getBit(o, 0);
    // Two bits can hold 3, while the choices end at 2; such a value becomes -1. The same goes for
    // the digits layout below.
    const unsigned lock = getBits(o, 2, 1);
    v.lockType = lock < codes::kLockType.size() ? static_cast<int>(lock) : -1;
    const unsigned digits = getBits(o, 4, 3);
    v.digitsLayout = digits < codes::kDigitsLayout.size() ? static_cast<int>(digits) : -1;
    v.capitalLock = capitalLockChoice(o);
    v.addReturnLineFeed = t.extra.addReturnLineFeed != 0;
    v.interCharDelay = b[kDelayByte];
    v.transmissionTimeout = b[kTimeoutByte];
    return v;
}

void writeWedge(ApplicationTemplate& t, const WedgeValues& v) {
    auto& b = t.barcode.bytes;
    if (v.keyboardType >= 0) b[kKeyboardTypeByte] = static_cast<std::uint8_t>(v.keyboardType);
    // A reference, so each call below changes its own bits of the stored byte and keeps the rest.
    std::uint8_t& o = b[kOptionsByte];
    setBit(o, 0, v.numericKeypad);
    if (v.lockType >= 0) setBits(o, 2, 1, static_cast<unsigned>(v.lockType));
    if (v.digitsLayout >= 0) setBits(o, 4, 3, static_cast<unsigned>(v.digitsLayout));
    // Auto-detection is bit 7, Always locked bit 6, Ignore case bit 5: one bit, never two.
    if (v.capitalLock >= 0) setBits(o, 7, 5, 0b100u >> v.capitalLock);
    t.extra.addReturnLineFeed = v.addReturnLineFeed ? 1 : 0;
    b[kDelayByte] = v.interCharDelay;
    b[kTimeoutByte] = v.transmissionTimeout;
}

}  // namespace kesta::editor
