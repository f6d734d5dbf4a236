/*
 * Chooses where a window opens and remembers where it stood. A WindowSlot holds a lock for as long
 * as it lives, and its number becomes the offset that placeWindow passes on to windowPosition.
 * That function works only on the values it is given, while currentScreens supplies the live
 * screens. Saving and restoring both name a screen through screenKey, so a saved place is found
 * again only while that key stays the same.
 */
#include "shell/WindowPlacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace kesta::shell {
namespace {

bool placesItsOwnWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// `high` is the last pixel inside, as QRect::right() gives it, hence the + 1: on a screen from 0
// to 1919 a window 400 wide starts at 1520 at most. The outer max makes `low` win when the length
// exceeds the screen.
int clampedStart(int at, int low, int high, int length) {
    // A window larger than the screen starts at the screen's edge.
    return std::max(low, std::min(at, high - length + 1));
}

// A screen by its output's name ("HDMI-1"); one without a name by its place and size.
QString screenKey(const QScreen& screen) {
    if (!screen.name().isEmpty()) return screen.name();
    const QRect g = screen.geometry();
    return QStringLiteral("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
}

}  // namespace

QPoint windowPosition(const ui::AppSettings::WindowPlace& saved,
                      const std::vector<ScreenArea>& screens, QSize size, int slot) {
    QPoint at = kFirstWindowPlace;
    const ScreenArea* area = nullptr;
    for (const ScreenArea& s : screens)
        if (!saved.screen.isEmpty() && s.name == saved.screen) area = &s;
    // A saved position counts only together with its screen; without that screen it could lie
    // where nothing is shown.
    if (area) {
        at = saved.position;
    } else {
        for (const ScreenArea& s : screens)
            if (!area && s.available.contains(at)) area = &s;
        if (!area && !screens.empty()) area = &screens.front();
    }
    // Slot 3 moves the window by (96, 96); slot 16, given when all are taken, by nothing.
    at += kNextWindowOffset * (slot % WindowSlot::kSlots);
    if (!area) return at;
    const QRect r = area->available;
    return {clampedStart(at.x(), r.left(), r.right(), size.width()),
            clampedStart(at.y(), r.top(), r.bottom(), size.height())};
}

std::vector<ScreenArea> currentScreens() {
    std::vector<ScreenArea> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) out.push_back({screenKey(*primary), primary->availableGeometry()});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) out.push_back({screenKey(*s), s->availableGeometry()});
    return out;
}

WindowSlot::WindowSlot(const QString& folder) {
    const QString dir = folder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
    if (dir.isEmpty()) return;
    for (int n = 0; n < kSlots; ++n) {
        const QByteArray path =
            QFile::encodeName(QDir(dir).filePath(QStringLiteral("kesta-window-%1.lock").arg(n)));
        // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the
        // lock after this window is gone.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;  // no locks here: every window is the first
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            number_ = n;
            return;
        }
        ::close(fd);
    }
    // Being nonzero, this number also keeps first() false.
    number_ = kSlots;  // all taken: the windows start over from the first place
}

WindowSlot::~WindowSlot() {
    if (fd_ >= 0) ::close(fd_);
}

void placeWindow(QWidget& window, const ui::AppSettings& settings, int slot) {
    window.move(windowPosition(settings.windowPlace(), currentScreens(), window.size(), slot));
}

void keepWindowPlace(const QWidget& window, ui::AppSettings& settings) {
    if (placesItsOwnWindows()) return;
    const QScreen* screen = window.screen();
    if (!screen) return;
    settings.setWindowPlace({screenKey(*screen), window.pos()});
}

}  // namespace kesta::shell
