#pragma once
// The shape of the generator's window: the terminal's case with its rounded corners, through
// which the desktop shows. Where a compositor runs (always on Wayland; on X11 when a
// compositing manager holds its selection), the window is translucent and the case's soft
// edge is blended with what lies below; elsewhere the window is cut to the case (a mask), as
// the corners would otherwise be black.

#include <QImage>
#include <QRegion>

class QWidget;

namespace kesta::shell {

// Whether the desktop composites windows, as far as the program can tell once it runs.
bool compositorRuns();

// The face pixels of `body` that are not clear: the region a window is cut to without a
// compositor.
QRegion opaqueRegion(const QImage& body);

// Before `window` is first shown: translucent with a compositor, else cut to `body`.
void shapeWindow(QWidget& window, const QImage& body, bool composited = compositorRuns());

}  // namespace kesta::shell
