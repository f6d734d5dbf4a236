#pragma once
// A template store with a new design, a sheet context over it, and helpers that find
// controls by object name and drive them as a user would.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "editor/EditorPage.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateRules.h"

namespace kesta::test {

class PageTest : public ::testing::Test {
protected:
    PageTest() { newTemplate(store.data); }

    // The control named `name` below `root`; the test fails at once when it is missing.
    template <typename W>
    static W* find(QWidget* root, const char* name) {
        W* w = root->findChild<W*>(QString::fromLatin1(name));
        if (w == nullptr) ADD_FAILURE() << "no control named " << name;
        return w;
    }
    static QLineEdit* edit(QWidget* root, const char* name) { return find<QLineEdit>(root, name); }
    static QComboBox* list(QWidget* root, const char* name) { return find<QComboBox>(root, name); }
    static QAbstractButton* button(QWidget* root, const char* name) {
        return find<QAbstractButton>(root, name);
    }

    // Types `text` at the end of an edit, one character at a time.
    static void type(QLineEdit* e, const QString& text) {
        e->end(false);
        for (QChar c : text) e->insert(QString(c));
    }
    // Replaces the whole text of an edit in one change, as a paste over a selection does.
    static void replace(QLineEdit* e, const QString& text) {
        e->selectAll();
        e->insert(text);
    }

    // Runs `act` on the modal dialog that `open` shows; `act` must close it. A dialog that
    // does not appear, or stays open, fails the test instead of hanging it.
    static void onModal(const std::function<void()>& open,
                        const std::function<void(QDialog*)>& act) {
        bool ran = false;
        QTimer timer;  // dies with this call, so a dialog that never came cannot fire it later
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ran = true;
            if (dialog == nullptr) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            act(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "dialog left open";
                dialog->reject();
            }
        });
        timer.start(0);
        open();
        EXPECT_TRUE(ran);
    }

    // The template bytes as a string, for comparing whole regions.
    std::string bytes(const void* p, std::size_t n) const {
        return std::string(static_cast<const char*>(p), n);
    }
    std::string snapshot() const { return bytes(&store.data, sizeof store.data); }

    TemplateStore store;
    editor::SheetContext context{store};
};

}  // namespace kesta::test
