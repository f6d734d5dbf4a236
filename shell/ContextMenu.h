#pragma once
// The context menu as data: every entry, submenu, underlined letter ("&") and shortcut text
// (after "\t") in the order shown, so that the menu, its tests and a user guide read the
// same table.

#include <QMenu>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "shell/CommandId.h"

namespace kesta::shell {

struct MenuEntry {
    // RecentFiles: a submenu that the main window fills with the designs used last.
    enum Kind { Command, Separator, Submenu, RecentFiles };
    Kind kind;
    std::string_view text;             // command or submenu text; empty for a separator
    std::optional<CommandId> command;  // for a command
    std::span<const MenuEntry> items;  // for a submenu
};

// The entries top to bottom.
std::span<const MenuEntry> contextMenuEntries();

inline constexpr const char* kRecentMenuName = "RECENT_MENU";

// Builds the menu; choosing an entry calls `run` with its command. The recent files'
// submenu is left empty, with the object name kRecentMenuName.
void buildContextMenu(QMenu& menu, const std::function<void(CommandId)>& run);

}  // namespace kesta::shell
