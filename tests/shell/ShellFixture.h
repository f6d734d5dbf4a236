#pragma once
// A main window over a scripted prompter, recorded transfers and the virtual clock, and the
// mouse events the face is driven with.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "shell/MainWindow.h"
#include "shell/TransferCommands.h"
#include "tests/support/ScriptedPrompter.h"

namespace kesta::test {

class RecordingTransfers : public shell::TransferCommands {
public:
    struct Call {
        std::string what;
        bool viaIr;
        bool faceTicking;  // the face's timer while the transfer ran
    };
    std::vector<Call> calls;
    shell::TerminalFace* face = nullptr;
    std::function<void()> during;  // runs inside every transfer

    void downloadProgram(bool viaIr) override { record("program", viaIr); }
    void downloadLookupFile(bool viaIr) override { record("lookup", viaIr); }
    void receiveData(bool viaIr) override { record("receive", viaIr); }

private:
    void record(const char* what, bool viaIr) {
        calls.push_back({what, viaIr, face && face->ticking()});
        if (during) during();
    }
};

// Sends a mouse event to `w` at local point `at`, the global point following the widget.
inline void sendMouse(QWidget* w, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A mouse event at a global point (during a drag the pointer may leave the face).
inline void sendMouseGlobal(QWidget* w, QEvent::Type type, QPoint global) {
    const QPoint local = w->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The main window with the editing sheet replaced by a count of its openings.
class RecordingWindow : public shell::MainWindow {
public:
    using MainWindow::MainWindow;
    int sheetOpenings = 0;

protected:
    void openEditorSheet() override { ++sheetOpenings; }
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : window(store, prompter, transfers, clock) {
        transfers.face = &window.face();
        // The test program's private settings, emptied for each test.
        window.settings().store().clear();
    }

    void click(QPoint at) {
        sendMouse(&face(), QEvent::MouseButtonPress, at);
        sendMouse(&face(), QEvent::MouseButtonRelease, at);
    }
    // Presses key k in the middle of its picture.
    void pressKey(int k) {
        const auto& key = sim::keyInfo(static_cast<sim::KeyCode>(k));
        click({key.x + key.hitWidth / 2, key.y + key.hitHeight / 2});
    }

    shell::TerminalFace& face() { return window.face(); }
    sim::TerminalSimulator& simulator() { return window.simulator(); }

    TemplateStore store;
    ScriptedPrompter prompter;
    RecordingTransfers transfers;
    link::VirtualClock clock;
    RecordingWindow window;
};

}  // namespace kesta::test
