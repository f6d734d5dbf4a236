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
    enum Kind { Command, Separator, Submenu };
    Kind kind;
    std::string_view text;             // command or submenu text; empty for a separator
    std::optional<CommandId> command;  // for a command
    std::span<const MenuEntry> items;  // for a submenu
};

// The entries top to bottom.
std::span<const MenuEntry> contextMenuEntries();

// Builds the menu; choosing an entry calls `run` with its command.
void buildContextMenu(QMenu& menu, const std::function<void(CommandId)>& run);

}  // namespace kesta::shell
