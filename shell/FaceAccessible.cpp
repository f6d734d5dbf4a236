/*
 * Presents the terminal face to assistive tools as a pane with the LCD and the keys as children,
 * though none of these is a widget. Once installFaceAccessibility() has run, Qt gets the pane from
 * faceFactory(), and the pane registers its parts and removes them again. The parts keep no copy
 * of the terminal's state: they read the face and its simulator at each call. faceAlphaChanged()
 * and faceLcdChanged() announce changes, and every LCD offset counts in the string that lcdText()
 * builds.
 */
#include "shell/FaceAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <array>

#include "shell/TerminalFace.h"

namespace kesta::shell {
namespace {

// An index doubles as a key code, and faceAlphaChanged() relies on that when it asks for
// child(sim::kKeyAlpha).
constexpr int kLcdChild = 0;  // then the keys 1 to 20 at indexes 1 to 20

// A part of the face that is no QObject of its own: the LCD or a key.
class FacePart : public QAccessibleInterface {
public:
    explicit FacePart(TerminalFace* face) : face_(face) {}
    bool isValid() const override { return face_; }
    QObject* object() const override { return nullptr; }
    // windowHandle() is null until the top-level window has its native window.
    QWindow* window() const override { return face_ ? face_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return face_ ? QAccessible::queryAccessibleInterface(face_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    // The subclass gives its area in face coordinates, and only the corner needs mapping. With the
    // face at (100, 200) on the screen, a part at (10, 20) is reported at (110, 220) with its size
    // unchanged.
    QRect rect() const override {
        if (!face_) return {};
        const QRect local = area();
        return {face_->mapToGlobal(local.topLeft()), local.size()};
    }

protected:
    virtual QRect area() const = 0;
    // Turns null by itself when the face is destroyed. A client may still ask a part afterwards,
    // so each use has to check it first.
    QPointer<TerminalFace> face_;
};

class KeyPart : public FacePart, public QAccessibleActionInterface {
public:
    KeyPart(TerminalFace* face, sim::KeyCode key) : FacePart(face), key_(key) {}
    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text t) const override {
        // The label printed on the key: terminal text, never translated.
        if (t != QAccessible::Name) return {};
        const std::string_view label = sim::keyInfo(key_).label;
        return QString::fromLatin1(label.data(), qsizetype(label.size()));
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!face_ || !face_->isVisible()) s.invisible = true;
        // At most one key reads as pressed: the last one, while keyDown() holds.
        if (face_ && face_->keyDown() && face_->lastKey() == key_) s.pressed = true;
        // Alpha is a switch: on while field input takes letters (the LCD's indicator).
        if (key_ == sim::kKeyAlpha) {
            s.checkable = true;
            s.checked = face_ && face_->simulator().alpha();
        }
        return s;
    }
    // The caller gets a bare void*, so the cast to the action base must happen here: with two base
    // classes, that base need not lie at the address of `this`.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Names other than the press action are ignored. A press goes through the face's clickKey(),
    // not straight to the simulator.
    void doAction(const QString& name) override {
        if (name == pressAction() && face_) face_->clickKey(key_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QRect area() const override {
        const sim::KeyInfo& k = sim::keyInfo(key_);
        return {k.x, k.y, k.width, k.height};
    }

private:
    sim::KeyCode key_;
};

class LcdPart : public FacePart, public QAccessibleTextInterface {
public:
    using FacePart::FacePart;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    // The name stays fixed while the value carries the live text, so the LCD keeps its identity as
    // its content changes.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return QCoreApplication::translate("kesta::shell::TerminalFace", "LCD");
            case QAccessible::Value: return lcd();
            default: return {};
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.multiLine = true;
        if (!face_ || !face_->isVisible()) s.invisible = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // The text: no selection, the caret where the terminal's cursor stands.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return face_ ? lcdCursorOffset(face_->simulator()) : 0; }
    void setCursorPosition(int) override {}
    // A negative end means the end of the text. `start` is clamped first, so it can serve as the
    // lower bound for `end`: with 20 characters, (5, -1) gives the last 15, and (30, 40) gives an
    // empty string.
    QString text(int start, int end) const override {
        const QString all = lcd();
        start = std::clamp(start, 0, int(all.size()));
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(lcd().size()); }
    // Goes from offset to cell to face pixels to screen. The offset of a line break gives the cell
    // just after its row's last character.
    QRect characterRect(int offset) const override {
        if (!face_) return {};
        const QPoint cell = lcdCellOf(face_->simulator(), offset);
        const QPoint at(sim::face::cursorX(cell.x()), sim::face::cursorY(cell.y()));
        return {face_->mapToGlobal(at), QSize(sim::face::kCharWidth, sim::face::kLcdRowPitch)};
    }
    // -1 means no character: looking up text by point is not offered.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

protected:
    // lcdRowTop() is given 1 for the top row, whereas the simulator's cursor rows count from 0.
    QRect area() const override {
        return {sim::face::kLcdX, sim::face::lcdRowTop(1), 6 * sim::kLcdColumns + 7,
                sim::face::kLcdRowPitch * sim::kLcdRows + 1};
    }

private:
    QString lcd() const { return face_ ? lcdText(face_->simulator()) : QString(); }
};

class FaceInterface : public QAccessibleWidget {
public:
    explicit FaceInterface(TerminalFace* face)
        : QAccessibleWidget(
              face, QAccessible::Pane,
              QCoreApplication::translate("kesta::shell::TerminalFace", "T20 terminal")) {
        parts_[kLcdChild] = QAccessible::registerAccessibleInterface(new LcdPart(face));
        // Registering hands each part to Qt's cache, and only the ids are kept here. The slot must
        // equal the key code.
        for (int k = 1; k <= sim::kKeyCount; ++k)
            parts_[std::size_t(k)] = QAccessible::registerAccessibleInterface(
                new KeyPart(face, static_cast<sim::KeyCode>(k)));
    }
    ~FaceInterface() override {
        // The parts have no QObject whose end would remove them from Qt's cache, so they are
        // deleted by id.
        for (QAccessible::Id id : parts_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(parts_.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return QAccessible::accessibleInterface(parts_[std::size_t(index)]);
    }
    // Comparing pointers works because an id yields the same registered interface each time.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < parts_.size(); ++i)
            if (QAccessible::accessibleInterface(parts_[i]) == child) return int(i);
        return -1;
    }
    // Takes screen coordinates, as rect() gives them. The LCD is tried first, and a point between
    // the parts gives null.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        // The tooltip tells how to use the keys.
        if (t == QAccessible::Description) return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }

private:
    std::array<QAccessible::Id, 1 + sim::kKeyCount> parts_{};
};

// Qt offers class names to its factories, and null leaves the object to others. The name check is
// what makes the static_cast valid.
QAccessibleInterface* faceFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("kesta::shell::TerminalFace") && object &&
        object->isWidgetType())
        return new FaceInterface(static_cast<TerminalFace*>(object));
    return nullptr;
}

}  // namespace

void installFaceAccessibility() {
    // The static's initializer runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(faceFactory);
        return true;
    }();
    (void)installed;
}

QString lcdText(const sim::TerminalSimulator& simulator) {
    QStringList rows;
    for (int row = 1; row <= sim::kLcdRows; ++row) {
        const std::string_view shown = simulator.displayRow(row);
        rows << QString::fromLatin1(shown.data(), qsizetype(shown.size()));
    }
    // A letter still being chosen by repeated key presses is laid over the row at the cursor. A
    // row too short for it is padded first: with 3 characters and the cursor in column 5, the row
    // grows to 6 and the letter takes the last place.
    if (simulator.cursorShown() && simulator.multiTapPending()) {
        QString& row = rows[std::clamp(simulator.cursorRow(), 0, sim::kLcdRows - 1)];
        const int column = std::clamp(simulator.cursorColumn(), 0, sim::kLcdColumns - 1);
        if (row.size() <= column) row = row.leftJustified(column + 1);
        row[column] = QLatin1Char(simulator.multiTapChar());
    }
    return rows.join(QLatin1Char('\n'));
}

// Each earlier row counts its length plus one for the line break: with rows of 4 and 6 characters,
// row 1, column 2 gives 4 + 1 + 2 = 7. The column is held to the row's length, so the caret may
// stand just after the last character but not beyond.
int lcdCursorOffset(const sim::TerminalSimulator& simulator) {
    const QStringList rows = lcdText(simulator).split(QLatin1Char('\n'));
    const int cursorRow = std::clamp(simulator.cursorRow(), 0, int(rows.size()) - 1);
    int offset = 0;
    for (int row = 0; row < cursorRow; ++row) offset += int(rows[row].size()) + 1;
    return offset + std::clamp(simulator.cursorColumn(), 0, int(rows[cursorRow].size()));
}

// The reverse of lcdCursorOffset(): with the same rows, 7 exceeds 4, so 5 is taken off and the
// result is column 2 of row 1. An offset past the whole text gives column 0 of the last row.
QPoint lcdCellOf(const sim::TerminalSimulator& simulator, int offset) {
    const QStringList rows = lcdText(simulator).split(QLatin1Char('\n'));
    for (int row = 0; row < rows.size(); ++row) {
        if (offset <= rows[row].size()) return {offset, row};
        offset -= int(rows[row].size()) + 1;
    }
    return {0, int(rows.size()) - 1};
}

void faceAlphaChanged(TerminalFace* face) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* faceSide = QAccessible::queryAccessibleInterface(face);
    if (QAccessibleInterface* alpha = faceSide ? faceSide->child(sim::kKeyAlpha) : nullptr) {
        QAccessible::State changed;
        // In this event the flag says that `checked` changed, not that it is now on; the new value
        // comes from the key's state().
        changed.checked = true;
        QAccessibleStateChangeEvent event(alpha, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// `spoken` is the caller's copy of the text last announced, and an equal text sends no event. It
// is cleared while no assistive tool is active, so that the first call afterwards reports any text
// on the LCD as new.
void faceLcdChanged(TerminalFace* face, QString& spoken) {
    if (!QAccessible::isActive()) {
        spoken.clear();
        return;
    }
    const QString now = lcdText(face->simulator());
    if (now == spoken) return;
    QAccessibleInterface* faceSide = QAccessible::queryAccessibleInterface(face);
    if (QAccessibleInterface* lcd = faceSide ? faceSide->child(kLcdChild) : nullptr) {
        // Reports the whole old text as replaced from offset 0, without working out which
        // characters differ.
        QAccessibleTextUpdateEvent event(lcd, 0, spoken, now);
        QAccessible::updateAccessibility(&event);
    }
    spoken = now;
}

}  // namespace kesta::shell
