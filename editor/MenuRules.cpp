#include "editor/MenuRules.h"

#include <algorithm>

namespace kesta::editor {

bool applyPassDownRule(MenuRecord& menu, bool separateDataFiles) {
    const bool anySaved = menu.saveCaption || menu.saveSelectedItem;
    if (separateDataFiles) {
        // With one data file per form the menu's choice always travels down with the data.
        menu.passDown = anySaved ? 1 : 0;
        return false;
    }
    if (!anySaved) {
        menu.passDown = 0;
        return false;
    }
    return true;
}

MenuCopy copyMenus(const ApplicationTemplate& t) {
    MenuCopy copy;
    std::copy(std::begin(t.menus), std::end(t.menus), copy.begin());
    return copy;
}

void applyMenuPage(ApplicationTemplate& t, const MenuCopy& menus, std::uint8_t separateDataFiles) {
    std::copy(menus.begin(), menus.end(), std::begin(t.menus));
    t.extra.separateDataFiles = separateDataFiles;
}

}  // namespace kesta::editor
