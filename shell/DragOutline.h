#pragma once
// The outline that follows the pointer while the window is dragged by its body: a thin
// frameless window shaped to a two-pixel ring, so it needs no compositor and hides
// nothing inside it.

#include <QRect>
#include <QWidget>

namespace kesta::shell {

class DragOutline : public QWidget {
public:
    DragOutline();
    // Shows the outline around `rect` (screen coordinates).
    void showAt(const QRect& rect);
    QRect outlineRect() const { return rect_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect rect_;
};

}  // namespace kesta::shell
