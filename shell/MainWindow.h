#pragma once
// The generator's one window: frameless, 180 x 400 at (300, 50), filled by the terminal face.
// Every command arrives here, from the context menu, the four shortcuts or the simulator.

#include <QMenu>
#include <QMimeData>
#include <QWidget>
#include <functional>
#include <memory>

#include "link/Clock.h"
#include "shell/CommandId.h"
#include "shell/LastFolderPrompter.h"
#include "shell/TerminalFace.h"
#include "shell/TransferCommands.h"
#include "simulator/TerminalSimulator.h"
#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"
#include "ui/qt/AppSettings.h"

namespace kesta::shell {

// The guide's section that Help opens from the face.
inline constexpr const char* kFaceHelpSection = "The terminal face and its keys";
inline constexpr const char* kWindowTitle =
    QT_TRANSLATE_NOOP("MainWindow", "Application Generator");
inline constexpr std::string_view kSaveCurrentQuestion =
    QT_TRANSLATE_NOOP("Messages", "Save current program ?");
inline constexpr std::string_view kSaveOnCloseQuestion =
    QT_TRANSLATE_NOOP("Messages", "Save the program ?");

// The design file among dropped data: the first local file ending in .ATX (any case), or empty.
QString droppedDesign(const QMimeData* data);

class MainWindow : public QWidget {
public:
    // Applies newTemplate to `store`, then builds the face, which shows the main menu.
    MainWindow(TemplateStore& store, ui::Prompter& prompter, TransferCommands& transfers,
               link::Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs a command; any other id is ignored.
    void runCommand(CommandId id);
    void runCommand(int id);

    // Opens the context menu with its top-left corner at `globalPos` (not waiting for it).
    void showContextMenu(QPoint globalPos);

    // Reads the design at `path` as Open does, without the editing sheet (the file named on
    // the command line); true when it was read.
    bool openFile(const QString& path);
    // Open Recent: the save question of Open, then the design at `path` and the sheet. A
    // design that cannot be read any more leaves the list.
    void openRecent(const QString& path);
    // Open with a design already chosen (dropped on the face, or a recent one): the save
    // question of Open, then the design at `path` and the sheet. False when it was not read.
    bool openDesign(const QString& path);

    // What "View data file..." runs (the data viewer's open dialog); nothing when unset.
    void setDataFileViewer(std::function<void()> view) { viewDataFile_ = std::move(view); }
    // What "Open records..." runs (the records store's query in the data viewer).
    void setRecordsViewer(std::function<void()> open) { openRecords_ = std::move(open); }

    ui::AppSettings& settings() { return settings_; }
    QMenu& recentMenu() { return *recentMenu_; }

    TerminalFace& face() { return *face_; }
    sim::TerminalSimulator& simulator() { return *sim_; }
    QMenu& contextMenu() { return menu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The editing sheet. Edit, New and Open all open it here; closing it with OK marks the
    // design modified and sends the simulator back to its main menu (kRestartCode).
    // Virtual so that tests of the commands can see it open without a modal sheet.
    virtual void openEditorSheet();

private:
    void newCommand();
    void openCommand();
    void comSettings();
    void about();
    void fillRecentMenu();
    void noteDesign();
    void runTransfer(void (TransferCommands::*transfer)(bool), bool viaIr);

    TemplateStore& store_;
    ui::AppSettings settings_;  // the user's settings file
    LastFolderPrompter prompter_;
    TransferCommands& transfers_;
    std::unique_ptr<sim::TerminalSimulator> sim_;
    TerminalFace* face_ = nullptr;
    QMenu menu_;
    QMenu* recentMenu_ = nullptr;
    bool transferRunning_ = false;
    std::function<void()> viewDataFile_;
    std::function<void()> openRecords_;
};

}  // namespace kesta::shell
