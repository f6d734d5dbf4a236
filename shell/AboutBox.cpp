/*
 * Fills a fixed-size dialog with the window icon on the left and the name, version and design
 * lines on the right. The constructor takes the file name and modified flag as plain values and
 * words them through the static designLine() and changesLine(), so an open box does not follow
 * later changes to the design.
 */
#include "shell/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "template/Version.h"

namespace kesta::shell {

QString AboutBox::designLine(const QString& fileName) {
    if (fileName.isEmpty()) return tr("Design: new, not saved yet");
    return tr("Design: %1").arg(fileName);
}

QString AboutBox::changesLine(bool modified) {
    return modified ? tr("It has unsaved changes.") : tr("It has no unsaved changes.");
}

AboutBox::AboutBox(const QString& fileName, bool modified, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    auto* name = new QLabel(QString::fromLatin1(kProgramName), this);
    name->setObjectName(QStringLiteral("name"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // kVersion goes in with its explicit length, so the text does not depend on a terminating
    // zero.
    auto* version = new QLabel(
        tr("kesta version %1").arg(QLatin1String(kVersion.data(), qsizetype(kVersion.size()))),
        this);
    version->setObjectName(QStringLiteral("version"));
    auto* design = new QLabel(designLine(fileName), this);
    design->setObjectName(QStringLiteral("design"));
    // Lets the user select the line with the mouse, to copy a long file name.
    design->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* changes = new QLabel(changesLine(modified), this);
    changes->setObjectName(QStringLiteral("changes"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(6);
    texts->addWidget(design);
    texts->addWidget(changes);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog stays at its layout's size hint: a long file name widens it, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kesta::shell
