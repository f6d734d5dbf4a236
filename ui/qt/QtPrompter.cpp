#include "ui/qt/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/qt/CoreText.h"
#include "ui/qt/FileDialogRules.h"

namespace kesta::ui {

namespace {

constexpr QSize kQtDialogSize(820, 520);

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::Information: return QMessageBox::Information;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Error: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The core's texts in the user's language; paths are in the file system's encoding.
QString fromCore(std::string_view s) {
    return coreText(s);
}

}  // namespace

QWidget* QtPrompter::owner() const {
    // A box opened while another modal window is up (a file dialog, the progress window)
    // belongs on top of that window.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return owner_.data();
}

void QtPrompter::message(std::string_view text, std::string_view caption, Icon icon) {
    QMessageBox box(qtIcon(icon), fromCore(caption), fromCore(text), QMessageBox::Ok, owner());
    box.exec();
}

Answer QtPrompter::ask(std::string_view text, std::string_view caption, Icon icon,
                       bool withCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(qtIcon(icon), fromCore(caption), fromCore(text), buttons, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return Answer::No;
    }
}

std::optional<std::string> QtPrompter::chooseOpenFile(const FileRequest& request) {
    return chooseFile(request, false);
}

std::optional<std::string> QtPrompter::chooseSaveFile(const FileRequest& request) {
    return chooseFile(request, true);
}

std::vector<std::string> QtPrompter::chooseOpenFiles(const FileRequest& request) {
    QFileDialog dialog(owner(), fromCore(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, useQtFileDialog());
    if (useQtFileDialog()) dialog.resize(dialog.size().expandedTo(kQtDialogSize));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = qtNameFilters(request);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (!request.startFolder.empty()) {
        const QFileInfo start(QFile::decodeName(request.startFolder.c_str()));
        if (start.isFile()) {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        } else {
            dialog.setDirectory(start.absoluteFilePath());
        }
    }
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted) return chosen;
    for (const QString& path : dialog.selectedFiles())
        chosen.push_back(QFile::encodeName(path).toStdString());
    return chosen;
}

std::optional<std::string> QtPrompter::chooseFile(const FileRequest& request, bool save) {
    // The desktop's dialog (through its portal where one runs), unless the switch keeps Qt's.
    const bool qtDialog = useQtFileDialog();
    const QString extension = fromCore(request.defaultExtension);
    QString preset;  // a name to offer again after "replace it?" was answered No
    for (;;) {
        QFileDialog dialog(owner(), fromCore(request.title));
        dialog.setOption(QFileDialog::DontUseNativeDialog, qtDialog);
        // Qt's dialog opens at 624 x 412, which cuts its columns.
        if (qtDialog) dialog.resize(dialog.size().expandedTo(kQtDialogSize));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(
            save ? QFileDialog::AnyFile
                 : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        const QStringList filters = qtNameFilters(request);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.front());
        }
        // Qt's dialog adds the extension before it asks about replacing a file; a desktop's
        // dialog asks about the name as typed, so the extension is added below and the
        // question asked here.
        if (qtDialog && !extension.isEmpty()) dialog.setDefaultSuffix(extension);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (!preset.isEmpty()) {
            dialog.setDirectory(QFileInfo(preset).absolutePath());
            dialog.selectFile(QFileInfo(preset).fileName());
        } else if (!request.startFolder.empty()) {
            // A start that names a file (the file chosen last time) is preselected in its
            // folder.
            const QFileInfo start(QFile::decodeName(request.startFolder.c_str()));
            if (start.isFile()) {
                dialog.setDirectory(start.absolutePath());
                dialog.selectFile(start.fileName());
            } else {
                dialog.setDirectory(start.absoluteFilePath());
            }
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        QString path = chosen.front();
        if (save && !qtDialog) {
            const QString full = withDefaultExtension(path, extension);
            if (full != path && request.confirmOverwrite && QFileInfo::exists(full)) {
                QMessageBox box(QMessageBox::Warning, dialog.windowTitle(),
                                QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                    .arg(QFileInfo(full).fileName()),
                                QMessageBox::Yes | QMessageBox::No, owner());
                box.setDefaultButton(QMessageBox::No);
                if (box.exec() != QMessageBox::Yes) {
                    preset = full;
                    continue;
                }
            }
            path = full;
        }
        return QFile::encodeName(path).toStdString();
    }
}

}  // namespace kesta::ui
