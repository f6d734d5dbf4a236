/*
 * Shows a list of findings under a checkable title button that folds it away. showFindings()
 * copies the findings and builds the rows in the same order, so a row number is also the index
 * into the copy; activation by mouse or by key ends in activate(), which relies on this to find
 * the place to hand out. The title's counts are taken from the same copy.
 */
#include "editor/FindingsPanel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/FieldLabels.h"

namespace kesta::editor {
namespace {

constexpr int kRowsShown = 4;  // the list's height, in rows

}  // namespace

// The title is checked before toggled is connected, so the opening state does not run the handler.
// The first arrow is therefore set by hand further down.
FindingsPanel::FindingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findingsPanel"));
    title_ = new QToolButton;
    title_->setObjectName(QStringLiteral("findingsTitle"));
    title_->setCheckable(true);
    title_->setChecked(true);
    title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_->setAutoRaise(true);
    title_->setToolTip(QCoreApplication::translate("FindingsPanel", "Show or hide the findings"));

    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("findingsList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QCoreApplication::translate("FindingsPanel", "Code"),
                            QCoreApplication::translate("FindingsPanel", "Place"),
                            QCoreApplication::translate("FindingsPanel", "Finding")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setWordWrap(false);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const int row = list_->fontMetrics().height() + 6;
    // The extra row is for the header. With a font height of 16 and a frame width of 1, a row is
    // 22 and the list is 22 * 5 + 2 = 112 pixels high.
    list_->setFixedHeight(row * (kRowsShown + 1) + 2 * list_->frameWidth());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(title_, 0, Qt::AlignLeft);
    layout->addWidget(list_);

    connect(title_, &QToolButton::toggled, this, [this](bool on) {
        list_->setVisible(on);
        title_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        // An empty std::function throws when called, so an owner that sets no callback needs this
        // test.
        if (listShownChanged) listShownChanged(on);
    });
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { activate(list_->indexOfTopLevelItem(item)); });
    list_->installEventFilter(this);
    title_->setArrowType(Qt::DownArrow);
    updateTitle();
}

// Sorting the list or adding rows elsewhere would break the match between row and index that
// activate() depends on.
void FindingsPanel::showFindings(const std::vector<check::Finding>& findings) {
    findings_ = findings;
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    list_->clear();
    for (const check::Finding& f : findings_) {
        const bool isError = f.severity == check::Severity::Error;
        // The design's texts are single bytes; the check quotes them in plain ASCII.
        auto* item = new QTreeWidgetItem({QString::fromStdString(f.code),
                                          QString::fromStdString(check::placeText(f.place)),
                                          QString::fromStdString(f.text)});
        item->setIcon(0, isError ? error : warning);
        // The severity in words as well, for a screen reader and for whoever sees no colour.
        const QString severity = isError ? QCoreApplication::translate("FindingsPanel", "error")
                                         : QCoreApplication::translate("FindingsPanel", "warning");
        item->setToolTip(0, severity);
        // Screen readers get the severity before the code in one text, since the icon alone says
        // nothing to them.
        item->setData(0, Qt::AccessibleTextRole, severity + QLatin1Char(' ') + item->text(0));
        item->setToolTip(2, item->text(2));
        list_->addTopLevelItem(item);
    }
    updateTitle();
}

// A row of -1, which indexOfTopLevelItem gives for an item it cannot find, is ignored. The place
// is passed as a reference into findings_, so a receiver that needs it after the next
// showFindings() must copy it.
void FindingsPanel::activate(int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < findings_.size() && activated)
        activated(findings_[static_cast<std::size_t>(row)].place);
}

bool FindingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentItem()) {
            activate(list_->indexOfTopLevelItem(list_->currentItem()));
            // Ending the key here also keeps the list from activating the same row a second time.
            // Without a current row, Enter takes its usual way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FindingsPanel::listShown() const {
    return title_->isChecked();
}

// A real change runs the toggled handler, so listShownChanged is called for changes made by code
// as well as for clicks. Setting the current state again calls nothing.
void FindingsPanel::setListShown(bool shown) {
    title_->setChecked(shown);
    list_->setVisible(shown);
}

void FindingsPanel::updateTitle() {
    const auto errors = std::count_if(findings_.begin(), findings_.end(), [](const auto& f) {
        return f.severity == check::Severity::Error;
    });
    // Whatever is not an error counts as a warning: 5 findings with 2 errors give "(5): errors 2,
    // warnings 3".
    const auto warnings = static_cast<long>(findings_.size()) - errors;
    title_->setText(titleText().arg(findings_.size()).arg(errors).arg(warnings));
}

// The title and its shortcut letter both come from this text, so a translation that moves the "&"
// moves the letter with it.
QString FindingsPanel::titleText() {
    return QCoreApplication::translate("FindingsPanel", "Fin&dings (%1): errors %2, warnings %3");
}

QChar FindingsPanel::titleLetter() {
    return mnemonicOf(titleText());
}

}  // namespace kesta::editor
