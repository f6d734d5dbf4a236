#pragma once
// The rules of the menu page that need no widget: the pass-down rule, the text limits and
// what the page's apply writes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

using MenuCopy = std::array<MenuRecord, kMenuCount>;

// A caption is limited to 20 characters whatever the font; item names to the menu's
// lineWidth.
inline constexpr std::size_t kCaptionLimit = 20;

// Ties "Pass down" to the two save flags and the template-wide separate-files flag. Sets the
// menu's passDown where the rule decides it and returns whether the user may click it.
bool applyPassDownRule(MenuRecord& menu, bool separateDataFiles);

MenuCopy copyMenus(const ApplicationTemplate& t);
// Writes the ten menus and byte 11 of the extra block, nothing else.
void applyMenuPage(ApplicationTemplate& t, const MenuCopy& menus, std::uint8_t separateDataFiles);

}  // namespace kesta::editor
