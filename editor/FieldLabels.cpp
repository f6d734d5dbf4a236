/*
 * Gives labels and buttons under a widget their keyboard letters and puts a dialog's focus on its
 * first usable field. labelFields pairs labels with neighbouring controls through the layouts,
 * collects the letters already taken, then hands out free ones, labels before buttons.
 * openOnFirstField installs a filter that does this at the dialog's first Show event and then
 * walks the focus chain. The set of used letters lives for one call, so letters in use outside the
 * root must be passed as reserved.
 */
#include "editor/FieldLabels.h"

#include <QAbstractButton>
#include <QBoxLayout>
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
        // A buddy that is already set wins over the layout search. A label left without one gets
        // no letter, as it would have no control to reach.
        if (!label->buddy())
            if (QWidget* control = controlBeside(root, label)) label->setBuddy(control);
        if (label->buddy()) labels.push_back(label);
    }
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty() && !qobject_cast<QDialogButtonBox*>(b->parentWidget()))
            buttons.push_back(b);

    // All letters already in use must be collected before the first one is handed out; otherwise a
    // label could take the letter of a button further down.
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
}

void openOnFirstField(QDialog* dialog) {
    dialog->installEventFilter(new FirstFieldFocus(dialog));
}

}  // namespace kesta::editor
