#pragma once
// Keeps the user's input away from the program while a transfer runs on the one thread.
// During the transfer idle() processes everything but input, so clicks and keys pile up in
// the queue; when the blocker ends, it delivers that queue to a filter that drops the input,
// so nothing typed or clicked during the transfer acts afterwards.

#include <QObject>

namespace kesta::ui {

class InputBlocker : public QObject {
public:
    InputBlocker() = default;
    ~InputBlocker() override;

    // True for the events that carry the user's mouse, keyboard, wheel or touch input.
    static bool isUserInput(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kesta::ui
