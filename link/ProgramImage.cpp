#include "link/ProgramImage.h"

#include <cstring>
#include <string>
#include <string_view>

#include "template/BitField.h"
#include "template/PageTable.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::link {
namespace {

// The image is the template's blocks from startFrom onward, in file order and with no gaps,
// so the image is a transformed copy of the template dumped from that member on. These pin
// the offsets the terminal reads.
constexpr std::size_t kImageStart = offsetof(ApplicationTemplate, startFrom);
#define KESTA_IMAGE_OFFSET(member, at) \
    static_assert(offsetof(ApplicationTemplate, member) - kImageStart == (at))
KESTA_IMAGE_OFFSET(startFrom, 0);
KESTA_IMAGE_OFFSET(barcode, 1);
KESTA_IMAGE_OFFSET(menus, 25);
KESTA_IMAGE_OFFSET(forms, 2525);
KESTA_IMAGE_OFFSET(lookups, 8535);
KESTA_IMAGE_OFFSET(fieldDelimiters, 8592);
KESTA_IMAGE_OFFSET(welcomePage, 8594);
KESTA_IMAGE_OFFSET(systemSettings, 10456);
KESTA_IMAGE_OFFSET(password, 10476);
KESTA_IMAGE_OFFSET(extra, 10486);
#undef KESTA_IMAGE_OFFSET
static_assert(sizeof(ApplicationTemplate) - kImageStart == kProgramImageSize);

// Keyboard type and the two 2-bit wedge fields become the terminal's codes: the type is
// sent 1-based, and a nonzero lock type or digits layout one higher within its own bits.
void recodeBarcode(BarcodeSettings& b) {
    b.bytes[3] = static_cast<std::uint8_t>(b.bytes[3] + 1);
    std::uint8_t& wedge = b.bytes[4];
    for (int lo : {1, 3}) {  // lockType bits 1-2, digitsLayout bits 3-4
        const unsigned v = getBits(wedge, lo + 1, lo);
        if (v != 0) setBits(wedge, lo + 1, lo, v + 1);
    }
}

void fitMenu(MenuRecord& m, const MenuRecord& original) {
    const std::size_t w = static_cast<std::size_t>(lineWidth(m.font));
    if (m.captionOn) fitText(m.caption, sizeof m.caption, w);
    for (auto& name : m.itemName) fitText(name, sizeof name, w);
    m.itemCount = static_cast<std::uint8_t>(countMenuItems(original));
}

void convertFormCodes(FormRecord& f) {
    for (int j = 0; j < kLineCount; ++j) {
        if (f.prefixFlag[j]) convertCodeList(f.prefixCode[j]);
        if (f.suffixFlag[j]) convertCodeList(f.suffixCode[j]);
    }
}

void fitPages(ApplicationTemplate& t) {
    for (const PageInfo& p : pageTable()) {
        const auto width = static_cast<std::size_t>(p.width);
        for (int r = 1; r <= p.rows; ++r) fitText(pageRow(t, p.id, r), width, width - 1);
    }
}

// List positions are sent 1-based; byte 4 is a fixed value of the terminal's.
void recodeSystemSettings(SystemSettingsBlock& s) {
    for (std::uint8_t* field : {&s.uploadPort, &s.downloadPort, &s.transmissionSpeed,
                                &s.lcdBacklight, &s.dataDeletion, &s.recordPrompting})
        *field = static_cast<std::uint8_t>(*field + 1);
    s.fixedValue = kSettingsFixedValue;
}

void upperCasePassword(char (&password)[10]) {
    for (char& c : password)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace

void fitText(char* slot, std::size_t slotWidth, std::size_t w) {
    const std::size_t length = slotText(slot, slotWidth).size();
    for (std::size_t i = length; i < w; ++i) slot[i] = ' ';
    slot[w] = '\0';
}

void convertCodeList(char* slot, std::size_t slotWidth) {
    const std::string_view stored = slotText(slot, slotWidth);
    for (char c : stored)
        if (c != ' ' && (c < '0' || c > '9')) return;  // literal characters: sent as typed

    const std::string text(stored);  // the slot is rewritten from its front while it is read
    std::size_t out = 0;
    unsigned value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            if (value != 0) slot[out++] = static_cast<char>(value);
            value = 0;
            continue;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 255) return;  // not a byte: what was written stays, the rest is text
    }
    if (value != 0) slot[out++] = static_cast<char>(value);
    // Each byte written took a digit and a blank (or the end), so `out` stays inside the slot.
    slot[out] = '\0';
}

ProgramImage buildProgramImage(ApplicationTemplate& t) {
    normaliseFormRecords(t);
    deriveLastInputLine(t);

    ApplicationTemplate sent = t;  // every change below is the image's own
    sent.startFrom = t.startFrom ? targetMenu(1) : targetForm(1);
    recodeBarcode(sent.barcode);
    for (int i = 0; i < kMenuCount; ++i) fitMenu(sent.menus[i], t.menus[i]);
    for (FormRecord& f : sent.forms) convertFormCodes(f);
    fitPages(sent);
    recodeSystemSettings(sent.systemSettings);
    upperCasePassword(sent.password);

    ProgramImage image;
    std::memcpy(image.data(), reinterpret_cast<const std::uint8_t*>(&sent) + kImageStart,
                image.size());
    return image;
}

}  // namespace kesta::link
