/*
 * Shows the guide in a text browser and finds its sections by walking the document's blocks for
 * headings. showHelp() looks for a help window directly under the asking window, makes and loads
 * one if there is none, then scrolls it to the section; addHelpKey() ties F1 to that call.
 * Scrolling and reading the place back both compare block positions from the document's layout
 * with the vertical scroll bar's value.
 */
#include "ui/qt/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "ui/qt/DataFiles.h"

namespace kesta::ui {
namespace {

// A heading's text without its number: "4. Designing a form" is "Designing a form".
QString headingTitle(const QTextBlock& block) {
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\s*"));
    return block.text().trimmed().remove(number);
}

bool isHeading(const QTextBlock& block) {
    return block.blockFormat().headingLevel() > 0;
}

const DataFile kGuide{QStringLiteral(KESTA_GUIDE_INSTALLED), {}, QStringLiteral("docs/guide.md")};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("kesta user guide"));
    browser_->setObjectName(QStringLiteral("guide"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(940, 720);  // the guide's widest pictures (the editor's pages) without a scroll bar
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes it as it closes a dialog (the guide itself does not take the key).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing only hides the window, so the next F1 finds it with the guide still loaded.
        close();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

bool HelpWindow::load(const QString& path) {
    // An unreadable path returns before the browser is touched, so a guide already shown stays.
    if (!QFileInfo(path).isReadable()) return false;
    // Its pictures ("images/...") are found beside it.
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()),
                        QTextDocument::MarkdownResource);
    // setSource() returns no result, so a failed load is told by the empty document.
    return !browser_->document()->isEmpty();
}

bool HelpWindow::showSection(const QString& title) {
    QTextDocument* doc = browser_->document();
    for (QTextBlock b = doc->begin(); b.isValid() && !title.isEmpty(); b = b.next()) {
        if (!isHeading(b) || headingTitle(b) != title) continue;
        // The cursor goes first because setting it may scroll by itself, just far enough to show
        // the heading; the scroll bar then puts the heading at the top. Near the guide's end the
        // bar stops at its maximum, and the heading stays lower down.
        browser_->setTextCursor(QTextCursor(b));
        const QRectF at = doc->documentLayout()->blockBoundingRect(b);
        browser_->verticalScrollBar()->setValue(static_cast<int>(at.top()));
        return true;
    }
    browser_->setTextCursor(QTextCursor(doc));
    browser_->verticalScrollBar()->setValue(0);
    return false;
}

QString HelpWindow::shownSection() const {
    const int top = browser_->verticalScrollBar()->value();
    if (top == 0) return {};
    QTextDocument* doc = browser_->document();
    QString last;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The extra pixel makes up for the fraction showSection() cuts off: a heading at 812.6
        // sets the bar to 812, and without it that heading would count as below the top and the
        // section before it would be returned.
        if (doc->documentLayout()->blockBoundingRect(b).top() > top + 1) break;
        if (isHeading(b)) last = headingTitle(b);
    }
    return last;
}

QString guidePath() {
    return findDataFile(kGuide);
}

HelpWindow* showHelp(QWidget* from, const QString& section) {
    QWidget* owner = from ? from->window() : nullptr;
    // A window of the owner's, so that it takes input while the owner is a modal dialog.
    auto* help =
        owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // Without an owner there is nothing to search, so each such call makes a new window.
    if (!help) {
        const QString path = guidePath();
        auto created = std::make_unique<HelpWindow>(owner);
        if (path.isEmpty() || !created->load(path)) {
            QMessageBox::warning(
                owner, HelpWindow::tr("Help"),
                HelpWindow::tr("The user guide is not installed.\nIt is looked for as %1 under "
                               "the install prefix and the XDG data folders.")
                    .arg(QStringLiteral(KESTA_GUIDE_INSTALLED)));
            return nullptr;
        }
        // Until here a failed load deletes the window; from here on its owner, if it has one,
        // does.
        help = created.release();
    }
    // Shown before it is scrolled, since the text wraps to the window's width and a heading's
    // position depends on that wrapping.
    help->show();
    help->raise();
    help->activateWindow();
    help->showSection(section);
    return help;
}

void addHelpKey(QWidget* window, std::function<QString()> section) {
    auto* key = new QAction(window);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setShortcut(Qt::Key_F1);
    key->setShortcutContext(Qt::WindowShortcut);
    // The section is asked for at each key press, not once here. The action belongs to the window,
    // so the captured pointer is not used after the window is gone.
    QObject::connect(key, &QAction::triggered, window,
                     [window, section = std::move(section)] { showHelp(window, section()); });
    window->addAction(key);
}

}  // namespace kesta::ui
