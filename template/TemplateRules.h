#pragma once
// New-template defaults and the derivations over the records.

#include "template/ApplicationTemplate.h"

namespace kesta {

// The extra settings block of a new template, also what an old template is upgraded to.
inline constexpr ExtraSettingsBlock kExtraDefaults{kExtraMarker, 1, {0, 0, 0}, {1, 1, 1},
                                                   {0, 0, 0},    0, {0, 0}};

// applyBarcodeDefaults, then applyTemplateDefaults. Touches neither `modified` nor
// `currentFileName`, and keeps comSettings.
void newTemplate(ApplicationTemplate& t);
// Sets and clears only the bits the defaults name; all other bits keep their values.
void applyBarcodeDefaults(BarcodeSettings& b);
// Defaults of every block but comSettings and barcode.
void applyTemplateDefaults(ApplicationTemplate& t);

// Form records (all ten, in place).
void normaliseFormRecords(ApplicationTemplate& t);
void computeExtensionLengths(ApplicationTemplate& t);
void deriveLastInputLine(ApplicationTemplate& t);
// True for the types whose line takes characters typed or scanned: text, integer, real,
// letter and boolean. Their input spills over onto extension lines below them.
bool takesInput(std::uint8_t dataType);
// True for the types whose line counts for lastInputLine: those that take input, and the
// counter.
bool countsAsInputLine(std::uint8_t dataType);

// Menus: the number of item names with a character above 32 in their first lineWidth
// characters.
int countMenuItems(const MenuRecord& m);
void deriveItemCount(ApplicationTemplate& t);

// Lookup files.
void computeDelimitedLayout(LookupDefinition& def, std::uint8_t delimiter);
inline bool isLookupDefined(const LookupDefinition& d) {
    return d.memberLength != 0 && d.fieldCount != 0;
}

// Rows of the terminal's utility menu for a design: 8 when lookup file 1 is defined, else 7.
inline int utilityRowsFor(const ApplicationTemplate& t) {
    return isLookupDefined(t.lookups[0]) ? 8 : 7;
}

}  // namespace kesta
