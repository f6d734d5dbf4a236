#include "shell/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "editor/EditorSheet.h"
#include "shell/AboutBox.h"
#include "shell/ComSettingDlg.h"
#include "shell/ContextMenu.h"
#include "shell/WindowShape.h"
#include "template/TemplateCommands.h"
#include "template/TemplateRules.h"
#include "ui/qt/HelpWindow.h"
#include "ui/qt/InputBlocker.h"
#include "ui/qt/LabelText.h"

namespace kesta::shell {

MainWindow::MainWindow(TemplateStore& store, ui::Prompter& prompter, TransferCommands& transfers,
                       link::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      store_(store),
      prompter_(prompter, settings_),
      transfers_(transfers),
      menu_(this) {
    setObjectName(QStringLiteral("KESTA"));
    setWindowTitle(QCoreApplication::translate("MainWindow", kWindowTitle));
    setWindowIcon(QIcon(QStringLiteral(":/kesta/kesta.png")));
    setFixedSize(sim::face::kWidth, sim::face::kHeight);
    move(300, 50);
    // A design dropped on the face opens as Open opens one.
    setAcceptDrops(true);

    newTemplate(store_.data);
    sim_ = std::make_unique<sim::TerminalSimulator>(store_.data, clock);
    face_ = new TerminalFace(*sim_, prompter_, this);
    face_->move(0, 0);
    // The case's rounded corners let the desktop show through.
    shapeWindow(*this, face_->art().picture(sim::face::kPictureBody));
    face_->setFocus();  // the PC keyboard presses the terminal's keys

    menu_.setObjectName(QStringLiteral("KESTA_MENU"));
    buildContextMenu(menu_, [this](CommandId id) { runCommand(id); });
    recentMenu_ = menu_.findChild<QMenu*>(QString::fromLatin1(kRecentMenuName));
    recentMenu_->setToolTipsVisible(true);
    fillRecentMenu();
    connect(&menu_, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    connect(face_, &TerminalFace::contextMenuRequested, this,
            [this](QPoint at) { showContextMenu(at); });
    // The simulator asks from inside a key press; New runs once that press is over.
    connect(
        face_, &TerminalFace::newCommandRequested, this, [this] { runCommand(CommandId::New); },
        Qt::QueuedConnection);

    const struct {
        QKeySequence keys;
        CommandId command;
    } shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), CommandId::New},
        {QKeySequence(Qt::CTRL | Qt::Key_O), CommandId::Open},
        {QKeySequence(Qt::CTRL | Qt::Key_S), CommandId::Save},
        {QKeySequence(Qt::CTRL | Qt::Key_E), CommandId::Edit},
        // The window manager's own Alt+F4 is missing where none runs.
        {QKeySequence(Qt::ALT | Qt::Key_F4), CommandId::Exit},
        // The desktop's key for quitting a program; the menu shows Alt+F4 only.
        {QKeySequence(Qt::CTRL | Qt::Key_Q), CommandId::Exit},
        {QKeySequence(Qt::Key_F1), CommandId::Help},
    };
    for (const auto& s : shortcuts) {
        auto* action = new QAction(this);
        action->setShortcut(s.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const CommandId id = s.command;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        addAction(action);
    }
}

MainWindow::~MainWindow() {
    // The face talks to the simulator until it is gone, and the simulator is a member,
    // destroyed before the widget base deletes its children.
    delete face_;
}

void MainWindow::runCommand(int id) {
    runCommand(static_cast<CommandId>(id));
}

void MainWindow::runCommand(CommandId id) {
    switch (id) {
        case CommandId::New: newCommand(); break;
        case CommandId::Open: openCommand(); break;
        case CommandId::Save:
            if (saveTemplate(store_, prompter_)) {
                store_.modified = false;
                noteDesign();
            }
            break;
        case CommandId::SaveAs:
            if (saveTemplateAs(store_, prompter_)) {
                store_.modified = false;
                noteDesign();
            }
            break;
        case CommandId::Exit: close(); break;
        case CommandId::Edit: openEditorSheet(); break;
        case CommandId::ComSettings: comSettings(); break;
        case CommandId::DownloadProgram:
            runTransfer(&TransferCommands::downloadProgram, false);
            break;
        case CommandId::DownloadProgramIr:
            runTransfer(&TransferCommands::downloadProgram, true);
            break;
        case CommandId::DownloadLookup:
            runTransfer(&TransferCommands::downloadLookupFile, false);
            break;
        case CommandId::DownloadLookupIr:
            runTransfer(&TransferCommands::downloadLookupFile, true);
            break;
        case CommandId::ReceiveData: runTransfer(&TransferCommands::receiveData, false); break;
        case CommandId::ReceiveDataIr: runTransfer(&TransferCommands::receiveData, true); break;
        case CommandId::ViewDataFile:
            if (viewDataFile_) viewDataFile_();
            break;
        case CommandId::OpenRecords:
            if (openRecords_) openRecords_();
            break;
        case CommandId::About: about(); break;
        case CommandId::Help: ui::showHelp(this, QString::fromLatin1(kFaceHelpSection)); break;
    }
}

void MainWindow::newCommand() {
    if (!offerSave(store_, prompter_, kSaveCurrentQuestion)) return;
    store_.modified = false;
    store_.currentFileName.clear();
    newTemplate(store_.data);
    openEditorSheet();
}

void MainWindow::openCommand() {
    if (!offerSave(store_, prompter_, kSaveCurrentQuestion)) return;
    if (!openTemplate(store_, prompter_)) return;
    noteDesign();
    openEditorSheet();
}

bool MainWindow::openFile(const QString& path) {
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!openTemplateFile(store_, prompter_, QFile::encodeName(full).toStdString())) return false;
    noteDesign();
    // The simulator shows the new design from its main menu, as after the sheet's OK.
    sim_->handleKey(sim::kRestartCode);
    return true;
}

void MainWindow::openRecent(const QString& path) {
    if (!openDesign(path)) settings_.forgetRecentFile(path);
}

bool MainWindow::openDesign(const QString& path) {
    if (!offerSave(store_, prompter_, kSaveCurrentQuestion)) return true;
    if (!openTemplateFile(store_, prompter_, QFile::encodeName(path).toStdString())) return false;
    noteDesign();
    openEditorSheet();
    return true;
}

QString droppedDesign(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        if (file.suffix().compare(QLatin1String("ATX"), Qt::CaseInsensitive) == 0 && !file.isDir())
            return file.absoluteFilePath();
    }
    return {};
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!transferRunning_ && !droppedDesign(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedDesign(event->mimeData());
    if (transferRunning_ || path.isEmpty()) return;
    event->acceptProposedAction();
    // The drop ends first, so that the program it came from is not held by the questions and
    // the sheet.
    QTimer::singleShot(0, this, [this, path] { openDesign(path); });
}

void MainWindow::noteDesign() {
    if (!store_.currentFileName.empty())
        settings_.noteDesign(QFile::decodeName(store_.currentFileName.c_str()));
}

void MainWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = settings_.recentFiles();
    int n = 0;
    for (const QString& path : files) {
        const QFileInfo info(path);
        const QString name = ui::literalLabel(info.fileName());
        QString folder = QDir::toNativeSeparators(info.absolutePath());
        const QString home = QDir::homePath();
        if (folder == home || folder.startsWith(home + QLatin1Char('/')))
            folder = QLatin1Char('~') + folder.mid(home.size());
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2  (%3)").arg(++n).arg(name, ui::literalLabel(folder)));
        action->setData(path);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

void MainWindow::openEditorSheet() {
    // The sheet's OK has marked the design modified; the simulator takes the utility rows
    // the form page judged and goes back to its main menu.
    editor::SheetContext context{store_, sim_->utilityRows()};
    context.findingsShown = settings_.findingsShown();
    const bool accepted = editor::runEditorSheet(this, context);
    // Whether the findings panel was open is kept, however the sheet was closed.
    if (context.findingsShown != settings_.findingsShown())
        settings_.setFindingsShown(context.findingsShown);
    if (!accepted) return;
    sim_->setUtilityRows(context.utilityRows);
    if (context.restartRequested) sim_->handleKey(sim::kRestartCode);
}

void MainWindow::comSettings() {
    ui::PortChoices choices = ui::readPortChoices(settings_);
    ComSettingDlg dialog(store_.data.comSettings, choices, this);
    if (dialog.exec() == QDialog::Accepted && !ui::writePortChoices(settings_, choices))
        prompter_.message(
            std::string(QT_TRANSLATE_NOOP("Messages", "The port settings could not be saved in")) +
                "\n" + settings_.filePath().toStdString(),
            kErrorCaption, ui::Icon::Exclamation);
}

void MainWindow::about() {
    AboutBox box(QFile::decodeName(store_.currentFileName.c_str()), store_.modified, this);
    box.exec();
}

void MainWindow::runTransfer(void (TransferCommands::*transfer)(bool), bool viaIr) {
    // The transfer runs to its end on this thread. The window repaints meanwhile, the
    // simulator's clock stands still, and what the user typed or clicked is dropped.
    face_->stopTicking();
    transferRunning_ = true;
    {
        ui::InputBlocker blocker;
        (transfers_.*transfer)(viaIr);
    }
    transferRunning_ = false;
    face_->startTicking();
    face_->update();
}

void MainWindow::showContextMenu(QPoint globalPos) {
    menu_.popup(globalPos);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request from the desktop is not input and reaches the window while a transfer
    // repaints it; the transfer owns the port and its files until it ends.
    if (transferRunning_) return event->ignore();
    if (offerSave(store_, prompter_, kSaveOnCloseQuestion))
        event->accept();
    else
        event->ignore();
}

}  // namespace kesta::shell
