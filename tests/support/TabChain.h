#pragma once
// The controls that Tab visits in a window, as a keyboard user meets them: the window is
// shown and activated, and from the control that has the focus when it opens, Tab is pressed
// `steps` times. Each control is named by its object name, or by its text when it has none
// (the OK and Cancel buttons); an edit inside a list counts as the list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace kesta::test {

inline QString controlName(QWidget* w) {
    if (auto* list = qobject_cast<QComboBox*>(w->parentWidget())) w = list;
    if (!w->objectName().isEmpty()) return w->objectName();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().remove(QLatin1Char('&'));
    return QString::fromLatin1(w->metaObject()->className());
}

inline QStringList tabChain(QWidget& window, int steps) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList names;
    for (int i = 0; i <= steps; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w) break;
        names << controlName(w);
        if (i < steps) QTest::keyClick(w, Qt::Key_Tab);
    }
    return names;
}

}  // namespace kesta::test
