/*
 * Tells whether windows are composited and gives a window its outline accordingly. compositorRuns
 * decides by Qt's platform name and asks the X server only on xcb; any other platform but Wayland
 * counts as not composited. shapeWindow then either makes the window translucent or masks it with
 * the region that opaqueRegion builds from the picture's alpha.
 */
#include "shell/WindowShape.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kesta::shell {
namespace {

// X11: a compositing manager owns the selection _NET_WM_CM_S<screen> (the EWMH convention).
bool x11CompositorRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The screen number follows the last dot of DISPLAY: \":0.1\" gives 1, and \":0\", without a
    // dot, leaves 0.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY"))
        if (const char* dot = std::strrchr(display, '.')) screen = std::atoi(dot + 1);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks only for an existing atom: if the name is unknown to the server, nobody can own
    // the selection. xcb allocates replies with malloc, so free releases them.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, uint16_t(name.size()), name.data()),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool compositorRuns() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
    if (platform == QLatin1String("xcb")) return x11CompositorRuns();
    return false;
}

QRegion opaqueRegion(const QImage& body) {
    // In face pixels: the picture at one device pixel per face pixel.
    QImage face = body;
    // A 600 x 900 picture at ratio 2 shrinks to 300 x 450, since the mask is measured in the
    // widget's own pixels.
    if (body.devicePixelRatio() != 1.0)
        face = body.scaled(body.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    // The loop reads each pixel as a 32-bit QRgb, so the format must be fixed first.
    face = face.convertToFormat(QImage::Format_ARGB32);
    // Each row's runs of pixels at least half covered by the case.
    QRegion region;
    for (int y = 0; y < face.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        for (int x = 0; x < face.width();) {
            if (qAlpha(line[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < face.width() && qAlpha(line[x]) >= 128) ++x;
            // One rectangle per run: opaque pixels 3 to 6 give x 3 and width 4. x already stands
            // behind the run, so the loop goes on from there.
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// Each branch also undoes the other's setting, so a second call with the other choice leaves no
// mask or translucency behind.
void shapeWindow(QWidget& window, const QImage& body, bool composited) {
    if (composited) {
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.clearMask();
    } else {
        window.setAttribute(Qt::WA_TranslucentBackground, false);
        window.setMask(opaqueRegion(body));
    }
}

}  // namespace kesta::shell
