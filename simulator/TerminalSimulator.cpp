#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstring>

#include "template/TemplateRules.h"

namespace kesta::sim {

std::string_view simStateName(SimState s) {
    switch (s) {
        case SimState::MainMenu: return "MainMenu";
        case SimState::MenuShown: return "MenuShown";
        case SimState::FormEntry: return "FormEntry";
        case SimState::UtilityMenu: return "UtilityMenu";
        case SimState::SystemSettingsScreen: return "SystemSettingsScreen";
        case SimState::ConnectingScreen: return "ConnectingScreen";
        case SimState::InputError: return "InputError";
    }
    return "?";
}

std::string_view LcdBuffer::row(int r) const {
    const char* text = rows[r - 1];
    return {text, std::strlen(text)};
}

void LcdBuffer::setRow(int r, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kLcdColumns);
    std::memset(rows[r - 1], 0, sizeof rows[r - 1]);
    std::memcpy(rows[r - 1], text.data(), n);
}

int utilityRowsFor(const ApplicationTemplate& t) { return isLookupDefined(t.lookups[0]) ? 8 : 7; }

}  // namespace kesta::sim
