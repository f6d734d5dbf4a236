#pragma once
// Where the generator's window opens. The first window opens where it stood when it last
// closed, on the same screen when that screen is still there, otherwise at its first place
// (300, 50); each further window running at the same time opens offset from it, so that
// none hides another. Only the first window keeps its place. A window is the first by holding
// the lock of slot 0 in the user's runtime folder; the lock (flock) goes with its process,
// however that ends.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/qt/AppSettings.h"

class QWidget;

namespace kesta::shell {

inline constexpr QPoint kFirstWindowPlace{300, 50};
inline constexpr QPoint kNextWindowOffset{32, 32};

struct ScreenArea {
    QString name;
    QRect available;  // the screen without its panels
};

// The top-left corner of a window of `size` in slot `slot`, the first of `screens` being the
// primary one. The window is kept whole on the screen it opens on.
QPoint windowPosition(const ui::AppSettings::WindowPlace& saved,
                      const std::vector<ScreenArea>& screens, QSize size, int slot);

// The screens of the running program, the primary one first.
std::vector<ScreenArea> currentScreens();

class WindowSlot {
public:
    static constexpr int kSlots = 16;
    // Takes the lowest free slot of `folder` (empty: the user's runtime folder). Where no lock
    // can be made, the window counts as the first.
    explicit WindowSlot(const QString& folder = QString());
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    int number() const { return number_; }
    bool first() const { return number_ == 0; }

private:
    int fd_ = -1;
    int number_ = 0;
};

// Moves `window` to its place (a platform that places windows itself, Wayland, ignores it).
void placeWindow(QWidget& window, const ui::AppSettings& settings, int slot);
// Keeps where `window` stands. Not on Wayland, where a program does not learn its place.
void keepWindowPlace(const QWidget& window, ui::AppSettings& settings);

}  // namespace kesta::shell
