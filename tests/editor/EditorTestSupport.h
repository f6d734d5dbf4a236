#pragma once
// Helpers of the editor's widget tests: find controls by object name, type like a user, and
// act on a modal dialog once it is up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "template/ApplicationTemplate.h"
#include "template/TemplateRules.h"

namespace kesta::test {

template <class W>
W* find(QObject* root, const QString& name) {
    W* w = root->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
    return w;
}

// Replaces the text as a user would: select all, then type key by key.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

inline void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
}

// Runs `act` on the next modal dialog that opens (polling the event loop a bounded number of
// times); if none opens, the test fails and nothing blocks.
inline void whenModal(std::function<void(QDialog*)> act, int attempts = 200) {
    QTimer::singleShot(5, [act = std::move(act), attempts] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(d);
        } else if (attempts > 0) {
            whenModal(act, attempts - 1);
        } else {
            ADD_FAILURE() << "no modal dialog opened";
        }
    });
}

// For the cases where no dialog may open: while it lives, any modal dialog that comes up is
// noted and rejected, so a fault shows as a failure instead of a test that never ends.
class ModalWatch {
public:
    ModalWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen_ = d->objectName();
                d->reject();
            }
        });
        timer_.start();
    }
    const QString& seen() const { return seen_; }

private:
    QTimer timer_;
    QString seen_;
};

// A template store holding a new template.
inline TemplateStore newStore() {
    TemplateStore s;
    newTemplate(s.data);
    return s;
}

}  // namespace kesta::test
