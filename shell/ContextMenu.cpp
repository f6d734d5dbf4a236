/*
 * Keeps the menu as constexpr tables and turns them into QMenu entries with a recursive walk.
 * buildContextMenu() passes the top table to addEntries(), which calls itself for each submenu,
 * and every command action ends in the same `run` callback with its CommandId. The tables have
 * static storage, so the span from contextMenuEntries() and the views inside it stay valid for the
 * whole run.
 */
#include "shell/ContextMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <string>

namespace kesta::shell {

namespace {

using C = CommandId;
// The texts are translated where the menu is built, in context "ContextMenu".
constexpr MenuEntry command(std::string_view text, CommandId id) {
    return {MenuEntry::Command, text, id, {}};
}
constexpr MenuEntry separator() {
    return {MenuEntry::Separator, {}, std::nullopt, {}};
}

// The submenu tables stand before kEntries because its entries hold spans onto them. The labels
// repeat from table to table; only the ids tell the commands apart.
constexpr MenuEntry kDownloadProgram[] = {
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &RS-232 or IrDA..."), C::DownloadProgram),
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &IR Transceiver..."), C::DownloadProgramIr),
};
constexpr MenuEntry kDownloadLookup[] = {
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &RS-232 or IrDA..."), C::DownloadLookup),
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &IR Transceiver..."), C::DownloadLookupIr),
};
constexpr MenuEntry kReceiveData[] = {
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &RS-232 or IrDA..."), C::ReceiveData),
    command(QT_TRANSLATE_NOOP("ContextMenu", "Via &IR Transceiver..."), C::ReceiveDataIr),
};

// The text after "\t" is only displayed in the shortcut column; it binds no key by itself.
constexpr MenuEntry kEntries[] = {
    command(QT_TRANSLATE_NOOP("ContextMenu", "&New\tCtrl+N"), C::New),
    command(QT_TRANSLATE_NOOP("ContextMenu", "&Open...\tCtrl+O"), C::Open),
    {MenuEntry::RecentFiles, QT_TRANSLATE_NOOP("ContextMenu", "Open Recen&t"), std::nullopt, {}},
    command(QT_TRANSLATE_NOOP("ContextMenu", "&Save\tCtrl+S"), C::Save),
    command(QT_TRANSLATE_NOOP("ContextMenu", "Save &As..."), C::SaveAs),
    separator(),
    command(QT_TRANSLATE_NOOP("ContextMenu", "Edit\tCtrl+E"), C::Edit),
    command(QT_TRANSLATE_NOOP("ContextMenu", "&COM port settings..."), C::ComSettings),
    separator(),
    {MenuEntry::Submenu, QT_TRANSLATE_NOOP("ContextMenu", "&Download program"), std::nullopt,
     kDownloadProgram},
    {MenuEntry::Submenu, QT_TRANSLATE_NOOP("ContextMenu", "Download &lookup file"), std::nullopt,
     kDownloadLookup},
    {MenuEntry::Submenu, QT_TRANSLATE_NOOP("ContextMenu", "&Receive data"), std::nullopt,
     kReceiveData},
    command(QT_TRANSLATE_NOOP("ContextMenu", "&View data file..."), C::ViewDataFile),
    command(QT_TRANSLATE_NOOP("ContextMenu", "O&pen records..."), C::OpenRecords),
    separator(),
    command(QT_TRANSLATE_NOOP("ContextMenu", "&About..."), C::About),
    command(QT_TRANSLATE_NOOP("ContextMenu", "&Help\tF1"), C::Help),
    command(QT_TRANSLATE_NOOP("ContextMenu", "&Exit\tAlt+F4"), C::Exit),
};

void addEntries(QMenu& menu, std::span<const MenuEntry> entries,
                const std::function<void(CommandId)>& run) {
    for (const MenuEntry& e : entries) {
        // translate() needs zero-terminated text, which a string_view does not promise, hence the
        // std::string. The whole source text, "&" and "\t" included, is the lookup key, so context
        // and text must match the QT_TRANSLATE_NOOP marks above.
        const QString text =
            QCoreApplication::translate("ContextMenu", std::string(e.text).c_str());
        switch (e.kind) {
            case MenuEntry::Separator: menu.addSeparator(); break;
            case MenuEntry::Submenu: addEntries(*menu.addMenu(text), e.items, run); break;
            case MenuEntry::RecentFiles:
                menu.addMenu(text)->setObjectName(QString::fromLatin1(kRecentMenuName));
                break;
            case MenuEntry::Command: {
                QAction* action = menu.addAction(text);
                // Reading the optional unchecked relies on every Command entry carrying an id,
                // which the command() helper ensures.
                const CommandId id = *e.command;
                // The id also travels on the action, so an action can be matched to its command
                // without comparing translated text: New carries 1010.
                action->setData(static_cast<int>(id));
                // `run` is captured by copy because the reference may be gone once the menu is
                // built. With the menu as context object, the connection ends with the menu.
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
