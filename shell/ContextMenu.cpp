/*
 * Turns a constant table of entries into a live QMenu. The table nests through spans: a submenu
 * entry points at its own array, and addEntries() calls itself for it. Choosing a command at
 * either level ends in the same `run` callback with that entry's id.
 */
#include "shell/ContextMenu.h"

#include <QAction>

namespace kesta::shell {

namespace {

using C = CommandId;
constexpr MenuEntry command(std::string_view text, CommandId id) {
    return {MenuEntry::Command, text, id, {}};
}
constexpr MenuEntry separator() {
    return {MenuEntry::Separator, {}, std::nullopt, {}};
}

// The submenu arrays stand before kEntries, which holds spans into them; they live as long as the
// program, so the spans stay valid.
constexpr MenuEntry kDownloadProgram[] = {
    command("Via &RS-232 or IrDA...", C::DownloadProgram),
    command("Via &IR Transceiver...", C::DownloadProgramIr),
};
constexpr MenuEntry kDownloadLookup[] = {
    command("Via &RS-232 or IrDA...", C::DownloadLookup),
    command("Via &IR Transceiver...", C::DownloadLookupIr),
};
constexpr MenuEntry kReceiveData[] = {
    command("Via &RS-232 or IrDA...", C::ReceiveData),
    command("Via &IR Transceiver...", C::ReceiveDataIr),
};

// QMenu shows the text after "\t" in its shortcut column; that text alone makes no key work.
constexpr MenuEntry kEntries[] = {
    command("&New\tCtrl+N", C::New),
    command("&Open...\tCtrl+O", C::Open),
    {MenuEntry::RecentFiles, "Open Recen&t", std::nullopt, {}},
    command("&Save\tCtrl+S", C::Save),
    command("Save &As...", C::SaveAs),
    separator(),
    command("Edit\tCtrl+E", C::Edit),
    command("&COM port settings...", C::ComSettings),
    separator(),
    {MenuEntry::Submenu, "&Download program", std::nullopt, kDownloadProgram},
    {MenuEntry::Submenu, "Download &lookup file", std::nullopt, kDownloadLookup},
    {MenuEntry::Submenu, "&Receive data", std::nullopt, kReceiveData},
    command("&View data file...", C::ViewDataFile),
    separator(),
    command("&About...", C::About),
    command("&Exit\tAlt+F4", C::Exit),
};

void addEntries(QMenu& menu, std::span<const MenuEntry> entries,
                const std::function<void(CommandId)>& run) {
    for (const MenuEntry& e : entries) {
        const QString text = QString::fromLatin1(e.text.data(), qsizetype(e.text.size()));
        switch (e.kind) {
            case MenuEntry::Separator: menu.addSeparator(); break;
            case MenuEntry::Submenu: addEntries(*menu.addMenu(text), e.items, run); break;
            case MenuEntry::RecentFiles:
                // The main window has to find this empty submenu by its object name, so the name
                // is set here.
                menu.addMenu(text)->setObjectName(QString::fromLatin1(kRecentMenuName));
                break;
            case MenuEntry::Command: {
                QAction* action = menu.addAction(text);
                // Only entries made by command() have this kind, and they carry an id, so the
                // optional is not empty here.
                const CommandId id = *e.command;
                action->setData(static_cast<int>(id));
                // Each connection keeps its own copy of `run`, so the caller's function object may
                // go after the build, but what it captures by reference must outlive the menu.
                QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
                break;
            }
        }
    }
}

}  // namespace

std::span<const MenuEntry> contextMenuEntries() {
    return kEntries;
}

void buildContextMenu(QMenu& menu, const std::function<void(CommandId)>& run) {
    addEntries(menu, contextMenuEntries(), run);
}

}  // namespace kesta::shell
