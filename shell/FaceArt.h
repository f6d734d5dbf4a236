#pragma once
// The pictures of the terminal face, ids 500 to 545, painted in code at their fixed sizes:
// the body with its cyan LCD window and "Menu" under the power key, every key released and
// pressed with its label from the key table, the cursor, the highlight bar, the alpha
// indicator and the LCD background strip. They are painted for the screen's device pixel
// ratio, so that a HiDPI screen shows them sharp rather than blown up.

#include <QColor>
#include <QImage>
#include <map>

namespace kesta::shell {

namespace palette {
inline const QColor kLcd(150, 222, 214);      // the LCD's cyan ground
inline const QColor kLcdText(0, 0, 0);        // text on the LCD
inline const QColor kHighlight(20, 40, 190);  // the bar behind the selected row
inline const QColor kHighlightText(255, 255, 255);
}  // namespace palette

// LCD window of the body picture.
inline constexpr int kLcdLeft = 24, kLcdTop = 50, kLcdRight = 153, kLcdBottom = 133;

class FaceArt {
public:
    // `ratio` device pixels to a face pixel (1 on a plain screen, 2 on a doubled one).
    explicit FaceArt(qreal ratio = 1.0);
    // The picture of a resource id 500-545, its device pixel ratio set; an unknown id gives
    // a null image.
    const QImage& picture(int id) const;
    qreal ratio() const { return ratio_; }

private:
    qreal ratio_;
    std::map<int, QImage> pictures_;
};

}  // namespace kesta::shell
