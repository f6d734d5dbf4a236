#include "editor/FieldLabels.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

namespace kesta::editor {
namespace {

bool isField(const QWidget* w) {
    return w && !qobject_cast<const QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus);
}

// The first field a layout item holds (a widget, or the first field of a nested layout).
QWidget* fieldOf(QLayoutItem* item) {
    if (!item) return nullptr;
    // A widget item ends the search: the layouts inside a container are not entered, so a
    // container that does not take Tab itself yields nothing.
    if (QWidget* w = item->widget()) return isField(w) ? w : nullptr;
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = fieldOf(l->itemAt(i))) return w;
    return nullptr;
}

// The control a label stands for in the layout that holds it, or nullptr.
QWidget* controlBeside(QLayout* layout, QLabel* label) {
    const int index = layout->indexOf(label);
    if (index < 0) return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // Adding the column span steps past a label that covers several columns: at column 1 with
        // span 2, the neighbour is in column 3.
        if (QWidget* right = fieldOf(grid->itemAtPosition(row, column + columns))) return right;
        // A column heading: the control under it.
        const bool heading = row == 0;
        return heading ? fieldOf(grid->itemAtPosition(row + 1, column)) : nullptr;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        return role == QFormLayout::LabelRole ? fieldOf(form->itemAt(row, QFormLayout::FieldRole))
                                              : nullptr;
    }
    // Past the last item itemAt() returns null, which fieldOf accepts.
    if (qobject_cast<QBoxLayout*>(layout)) return fieldOf(layout->itemAt(index + 1));
    return nullptr;
}

QWidget* controlBeside(QWidget* root, QLabel* label) {
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    // The root's own layout is tried first, then the nested ones, since indexOf finds only a
    // layout's direct items.
    if (root->layout()) layouts.prepend(root->layout());
    for (QLayout* l : layouts)
        if (QWidget* w = controlBeside(l, label)) return w;
    return nullptr;
}

// `text` with an "&" before the first letter or digit not in `used`: word starts first.
QString withMnemonic(const QString& text, QSet<QChar>& used) {
    auto free = [&](qsizetype i) {
        const QChar c = text[i].toUpper();
        return c.isLetterOrNumber() && c.unicode() < 128 && !used.contains(c);
    };
    // With O, C and M used, "Max Length :" skips the M, takes the next word start and becomes "Max
    // &Length :". Letters inside words are tried only when no word start is free.
    qsizetype pick = -1;
    for (qsizetype i = 0; i < text.size() && pick < 0; ++i)
        if ((i == 0 || !text[i - 1].isLetterOrNumber()) && free(i)) pick = i;
    for (qsizetype i = 0; i < text.size() && pick < 0; ++i)
        if (free(i)) pick = i;
    // With every candidate taken the text stays as it is, without a shortcut.
    if (pick < 0) return text;
    used.insert(text[pick].toUpper());
    QString out = text;
    out.insert(pick, QLatin1Char('&'));
    return out;
}

// The dialog owns the filter as its parent, so the two are deleted together. done_ limits the work
// to the first Show; later ones leave the focus where it is.
class FirstFieldFocus : public QObject {
public:
    explicit FirstFieldFocus(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show && !done_) {
            done_ = true;
            labelFields(dialog_);
            focusFirstField();
        }
        // False lets the dialog handle the event as usual.
        return false;
    }

private:
    void focusFirstField() {
        // The focus chain is a ring, so coming back to the dialog means that no field was found.
        for (QWidget* w = dialog_->nextInFocusChain(); w && w != dialog_;
             w = w->nextInFocusChain()) {
            // isVisibleTo() tells whether the widget shows once the dialog does, so hidden tab
            // pages are passed over without relying on the dialog being visible yet.
            if (w->window() != dialog_ || !w->isVisibleTo(dialog_) || !w->isEnabled() ||
                !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar*>(w) ||
                qobject_cast<QTabWidget*>(w))
                continue;
            // Buttons of the OK/Cancel box take Tab too, but they are not where input starts.
            if (qobject_cast<QAbstractButton*>(w) &&
                qobject_cast<QDialogButtonBox*>(w->parentWidget()))
                continue;
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }

    QDialog* dialog_;
    bool done_ = false;
};

// A label's text as a screen reader should say it: no "&" marks, no trailing " :".
QString spoken(const QLabel* label) {
    QString text = label->text();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" keeps one "&"
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

QLabel* labelAt(QGridLayout* grid, int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// In a table of fields (headings in its first row, row labels such as "#3" in its first
// column) a field has no label of its own beside it: it is named by its column and its row,
// "Prompt #3", so that a screen reader does not read it as an unnamed edit.
void nameTableFields(QWidget* root) {
    for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
        for (int row = 1; row < grid->rowCount(); ++row) {
            const QLabel* rowLabel = labelAt(grid, row, 0);
            if (!rowLabel) continue;
            for (int column = 1; column < grid->columnCount(); ++column) {
                const QLabel* heading = labelAt(grid, 0, column);
                QLayoutItem* item = grid->itemAtPosition(row, column);
                QWidget* field = item ? item->widget() : nullptr;
                if (!heading || !isField(field) || !field->accessibleName().isEmpty()) continue;
                const QString name =
                    QCoreApplication::translate("kesta::editor::FieldLabels", "%1 %2",
                                                "a field of a table: its column, its row")
                        .arg(spoken(heading), spoken(rowLabel));
                field->setAccessibleName(name);
                // Qt on Linux reads a list by its choice and its label; this list has none.
                if (qobject_cast<QComboBox*>(field) && field->accessibleDescription().isEmpty())
                    field->setAccessibleDescription(name);
            }
        }
    }
}

}  // namespace

QChar mnemonicOf(const QString& text) {
    // Stopping one short of the end means a trailing "&" marks nothing. "A && &B" skips the pair
    // and gives B.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i;  // "&&" is an ampersand
    }
    return {};
}

void labelFields(QWidget* root, const QString& reserved) {
    QList<QLabel*> labels;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
        if (!label->buddy())
            if (QWidget* control = controlBeside(root, label)) label->setBuddy(control);
        if (label->buddy()) labels.push_back(label);
    }
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty() && !qobject_cast<QDialogButtonBox*>(b->parentWidget()))
            buttons.push_back(b);

    QSet<QChar> used;
    for (QChar c : reserved) used.insert(c.toUpper());
    for (QDialogButtonBox* box : root->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (QChar c = mnemonicOf(b->text()); !c.isNull()) used.insert(c);
    for (QLabel* l : labels)
        if (QChar c = mnemonicOf(l->text()); !c.isNull()) used.insert(c);
    for (QAbstractButton* b : buttons)
        if (QChar c = mnemonicOf(b->text()); !c.isNull()) used.insert(c);
    // Labels first, in the order they were made, which is the order they are laid out.
    for (QLabel* l : labels)
        if (mnemonicOf(l->text()).isNull()) l->setText(withMnemonic(l->text(), used));
    for (QAbstractButton* b : buttons)
        if (mnemonicOf(b->text()).isNull()) b->setText(withMnemonic(b->text(), used));
    nameTableFields(root);
}

void openOnFirstField(QDialog* dialog) {
    dialog->installEventFilter(new FirstFieldFocus(dialog));
}

}  // namespace kesta::editor
