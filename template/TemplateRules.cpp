/*
 * Writes the starting values of a template and recomputes, in place, the fields that follow from
 * others. The defaults go over whatever the caller's template holds, so bits and bytes they do not
 * name survive. The derivations read the records as they stand at the call, so they have to run
 * again after an edit to a line type, font, prompt or length they depend on. Among the form
 * functions the line type decides which fields apply, and computeExtensionLengths starts from the
 * maxLength values that normaliseFormRecords caps.
 */
#include "template/TemplateRules.h"

#include <algorithm>
#include <cstring>

#include "template/PageTable.h"
#include "template/TextSlot.h"

namespace kesta {

void newTemplate(ApplicationTemplate& t) {
    applyBarcodeDefaults(t.barcode);
    applyTemplateDefaults(t);
}

// Bytes 0-2, 5-7, 9 and 10 are merged with what the block held, so the result is the same for two
// templates only if their unnamed bits agree. The other bytes are stored outright, except 11 and
// 23.
void applyBarcodeDefaults(BarcodeSettings& bs) {
    std::uint8_t* b = bs.bytes;
    b[0] |= 0x9B;
    b[1] |= 0xC9;
    b[2] &= static_cast<std::uint8_t>(~0x06);
    b[3] = 0x00;
    b[4] = 0x00;
    b[5] |= 0x2D;
    // Clears bits 0, 1 and 3, sets bits 2, 4 and 6, and keeps bits 5 and 7: 0x00 becomes 0x54 and
    // 0xFF becomes 0xF4.
    b[6] = static_cast<std::uint8_t>((b[6] & ~0x0B) | 0x54);
    b[7] = static_cast<std::uint8_t>((b[7] & ~0x78) | 0x80);
    b[8] = 0x00;
    b[9] = static_cast<std::uint8_t>((b[9] & ~0x20) | 0x19);
    b[10] |= 0x3D;
    // byte 11 unchanged
    static constexpr std::uint8_t kTail[] = {0xFF, 0x01, 0xFE, 0x01, 0xFF, 0x01,
                                             0xFF, 0x01, 0x66, 0x03, 0x03};
    std::memcpy(b + 12, kTail, sizeof kTail);  // bytes 12-22; byte 23 unchanged
}

void applyTemplateDefaults(ApplicationTemplate& t) {
    for (MenuRecord& m : t.menus) {
        m.font = 0;
        m.captionOn = 0;
        // Only the first byte of a text slot is zeroed here and below. Older characters stay
        // behind it, and templateFileBytes copies them into the file with the rest of the struct.
        emptySlot(m.caption);
        for (auto& name : m.itemName) emptySlot(name);
        m.escTarget = kTargetMain;
        std::fill(std::begin(m.itemNext), std::end(m.itemNext), kTargetMain);
        m.saveCaption = m.saveSelectedItem = m.passDown = 0;
        m.itemCount = m.selectedItem = m.reserved = 0;
    }

    for (int n = 1; n <= kFormCount; ++n) {
        FormRecord& f = t.forms[n - 1];
        f.font = 0;
        f.escTarget = kTargetMain;
        // A new form leads back to itself. The loop counts from 1 because targetForm is given the
        // form's number, while the array counts from 0.
        f.nextTarget = targetForm(n);
        f.dateStamp = f.timeStamp = f.recordAction = f.lookupFile = 0;
        for (int i = 0; i < kLineCount; ++i) {
            f.lineLookup[i] = 0;
            f.dataType[i] = kTypeNil;
            emptySlot(f.prompt[i]);
            f.inputSource[i] = 2;
            f.minLength[i] = 0;
            f.maxLength[i] = kInputLengthLimit;
            f.fixLength[i] = f.alignment[i] = f.fixedLength[i] = f.initialFlag[i] = 0;
            emptySlot(f.initialText[i]);
            f.prefixFlag[i] = 0;
            emptySlot(f.prefixCode[i]);
            f.suffixFlag[i] = 0;
            emptySlot(f.suffixCode[i]);
            f.partialFlag[i] = f.partialStart[i] = 0;
            f.partialMaxLength[i] = 20;
            f.leadingFlag[i] = 0;
            emptySlot(f.leadingCode[i]);
            f.autoEnter[i] = 1;
            f.reserved[i] = 0;
        }
        f.lastInputLine = f.currentLine = 0;
    }

    for (LookupDefinition& d : t.lookups) {
        d.memberLength = d.fieldCount = d.keyField = 0;
        // Offsets count from 1, as in computeDelimitedLayout, so an unused field points at the
        // first character with length 0.
        std::fill(std::begin(d.fieldOffset), std::end(d.fieldOffset), 1);
        std::fill(std::begin(d.fieldLength), std::end(d.fieldLength), 0);
    }

    for (const PageInfo& p : pageTable()) writeDefaultRows(t, p.id);

    t.systemSettings = SystemSettingsBlock{};
    t.systemSettings.fixedValue = kSettingsFixedValue;
    // The password is wiped over its whole slot, unlike the texts above, so no character of an
    // earlier one remains.
    std::fill(std::begin(t.password), std::end(t.password), '\0');
    t.extra = kExtraDefaults;
    t.startFrom = 0;
    t.fieldDelimiters[0] = ',';
    t.fieldDelimiters[1] = 0;
}

namespace {

// Lines that hold no prompt (nil, extension) lose it and their line lookup; fixed data,
// prompt and counter lines take no lookup either. Shared with deriveLastInputLine.
void clearUnusedLineFields(FormRecord& f, int i) {
    const std::uint8_t type = f.dataType[i];
    if (type == kTypeNil || type == kTypeExtension) {
        emptySlot(f.prompt[i]);
        f.lineLookup[i] = 0;
    } else if (type == kTypeFixedData || type == kTypePrompt || type == kTypeCounter) {
        f.lineLookup[i] = 0;
    }
}

}  // namespace

void normaliseFormRecords(ApplicationTemplate& t) {
    for (FormRecord& f : t.forms) {
        // This has to come before the line loop: the lines from the fifth on become nil here, and
        // clearUnusedLineFields then empties their prompts and lookups.
        if (f.font) std::fill(f.dataType + 4, f.dataType + kLineCount, kTypeNil);
        for (int i = 0; i < kLineCount; ++i) {
            if (f.maxLength[i] > 50) f.maxLength[i] = kInputLengthLimit;
            // The minimum is compared after the maximum has been capped, so min <= max holds on
            // leaving: min 12 with max 10 becomes 10.
            if (f.minLength[i] > f.maxLength[i]) f.minLength[i] = f.maxLength[i];
            clearUnusedLineFields(f, i);
        }
    }
}

void computeExtensionLengths(ApplicationTemplate& t) {
    // An extension line takes the input characters that do not fit beside the prompt of
    // the line above. When they all fit (v <= 0) nothing spills over: the length stored is
    // 0, never a wrapped-around byte.
    auto store = [](std::uint8_t& len, int v) {
        len = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    };
    for (FormRecord& f : t.forms) {
        // Width and number of lines both depend on the form's font, so a change of font makes the
        // stored extension lengths stale.
        const int w = lineWidth(f.font);
        const int n = lineCount(f.font);
        for (int i = 0; i < n; ++i) {
            if (takesInput(f.dataType[i]) && i + 1 < kLineCount &&
                f.dataType[i + 1] == kTypeExtension) {
                // The prompt counts up to its terminator, at most 20 characters.
                const int p = static_cast<int>(slotText(f.prompt[i], 20).size());
                // With a width of 20, a 5-character prompt and maxLength 50, v is 50 + 5 - 20 =
                // 35. The extension lines below then store 35, 15 and, for a third one, 0 in place
                // of -5.
                int v = f.maxLength[i] + p - w;
                store(f.maxLength[i + 1], v);
                // The chain ends at the first line that is not an extension and covers at most
                // three of them. The bounds use kLineCount, the size of the arrays, not n.
                if (i + 2 < kLineCount && f.dataType[i + 2] == kTypeExtension) {
                    v -= w;
                    store(f.maxLength[i + 2], v);
                    if (i + 3 < kLineCount && f.dataType[i + 3] == kTypeExtension) {
                        v -= w;
                        store(f.maxLength[i + 3], v);
                    }
                }
            }
            if (f.dataType[i] == kTypeExtension) {
                // An extension line only continues the input above it, so it keeps no lookup,
                // initial text, prefix or suffix of its own.
                f.lineLookup[i] = f.initialFlag[i] = f.prefixFlag[i] = f.suffixFlag[i] = 0;
            }
        }
    }
}

bool takesInput(std::uint8_t type) {
    return type == kTypeText || type == kTypeInteger || type == kTypeReal || type == kTypeLetter ||
           type == kTypeBoolean;
}

bool countsAsInputLine(std::uint8_t type) {
    return takesInput(type) || type == kTypeCounter;
}

void deriveLastInputLine(ApplicationTemplate& t) {
    for (FormRecord& f : t.forms) {
        f.lastInputLine = 0;
        for (int i = 0; i < kLineCount; ++i) {
            clearUnusedLineFields(f, i);
            if (countsAsInputLine(f.dataType[i]))
                f.lastInputLine = static_cast<std::uint8_t>(i + 1);
        }
    }
}

int countMenuItems(const MenuRecord& m) {
    const std::size_t w = static_cast<std::size_t>(lineWidth(m.font));
    int count = 0;
    for (const auto& name : m.itemName) {
        std::string_view text = slotText(name, w);
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // fail the comparison, and a name made of such bytes would not count.
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) > 32; }))
            ++count;
    }
    return count;
}

void deriveItemCount(ApplicationTemplate& t) {
    for (MenuRecord& m : t.menus) m.itemCount = static_cast<std::uint8_t>(countMenuItems(m));
}

void computeDelimitedLayout(LookupDefinition& d, std::uint8_t /*delimiter*/) {
    // The layout depends only on the field lengths; the delimiter is one character whatever
    // its code. The terminal reads single bytes, so lengths and offsets are kept within the
    // 250 the editor accepts: a file with no fields gets member length 0 (not -1), and a
    // sum beyond 250 is clamped to 250.
    const int n = std::min<int>(d.fieldCount, 8);
    auto clamp250 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 250)); };
    int sum = 0;
    for (int k = 0; k < n; ++k) sum += d.fieldLength[k];
    // One delimiter stands between neighbours, hence n - 1 of them: lengths 5, 3 and 10 give 3 +
    // 18 - 1 = 20.
    d.memberLength = clamp250(n == 0 ? 0 : n + sum - 1);
    if (n == 0) return;
    int offset = 1;
    d.fieldOffset[0] = 1;
    for (int k = 1; k < n; ++k) {
        // Skips the previous field and its delimiter: lengths 5, 3 and 10 give offsets 1, 7 and
        // 11. The running offset stays an unclamped int, and only the stored byte is limited.
        offset += d.fieldLength[k - 1] + 1;
        d.fieldOffset[k] = clamp250(offset);
    }
}

}  // namespace kesta
