#pragma once
// The form page's rules that need no widget: which controls of a line row are enabled, and
// the pass that writes the page's working copy back into the template.

#include <array>
#include <cstdint>

#include "editor/EditorPage.h"
#include "template/ApplicationTemplate.h"

namespace kesta::editor {

using FormSet = std::array<FormRecord, kFormCount>;

// The seven controls of one line row.
struct LineEnables {
    bool dataType = false;
    bool prompt = false;
    bool inputSource = false;
    bool minLength = false;  // and max length
    bool lineLookup = false;
    bool more = false;
    bool operator==(const LineEnables&) const = default;
};

// Enabled controls of `line` (1-8) of a form with `font`, whose type is `dataType`. On a
// large-font form lines 5-8 are off the screen, so all their controls are disabled.
LineEnables lineEnables(std::uint8_t dataType, std::uint8_t font, int line);

// Which properties dialog a line's "more..." opens.
enum class PropertiesKind { None, Field, Lookup };
PropertiesKind propertiesKind(std::uint8_t dataType);

// The form page's apply: the working copy replaces the ten records, the template is marked
// modified and its records normalised, and the simulator is told the rows of its utility
// menu (8 when lookup file 1 is defined, judged now, before a lookup page of the same sheet
// applies) and to go back to its main menu.
void applyForms(SheetContext& context, const FormSet& work);

}  // namespace kesta::editor
