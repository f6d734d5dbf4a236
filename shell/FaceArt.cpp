#include "shell/FaceArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <string_view>

#include "shell/LcdFont.h"
#include "simulator/Keypad.h"

namespace kesta::shell {

namespace {

using sim::KeyInfo;

// A picture of w x h face pixels at `ratio` device pixels each, painted in face pixels.
QImage blank(int w, int h, qreal ratio, QColor fill = Qt::transparent) {
    // Part pixels round up, so 127 at ratio 1.25 gives 159 rather than 158.75. The small
    // subtraction absorbs floating-point error: 100 * 1.1 comes out just above 110 and would
    // otherwise give 111.
    QImage img(qCeil(w * ratio - 1e-6), qCeil(h * ratio - 1e-6),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so the fill is needed even for a transparent picture.
    img.fill(fill);
    return img;
}

QFont labelFont(double pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes become whole pixels, so 7.5 gives 8, and at least 1, since Qt refuses a pixel size of
    // zero.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Text centred in `box`, squeezed sideways when it would not fit.
void drawFitted(QPainter& p, const QRectF& box, const QString& text, const QFont& font) {
    p.save();
    p.setFont(font);
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // Text 40 wide in a box 30 wide gets the scale 0.75. The local box below is widened to 40 to
    // match, so the text is laid out in full and lands on 30. The height is not scaled, and the
    // colour is the pen the caller has set.
    const double scale = width > box.width() ? box.width() / width : 1.0;
    p.translate(box.center());
    p.scale(scale, 1.0);
    const QRectF local(-box.width() / scale / 2, -box.height() / 2, box.width() / scale,
                       box.height());
    p.drawText(local, Qt::AlignCenter, text);
    p.restore();
}

void drawArrow(QPainter& p, QPointF centre, bool up, QColor color) {
    // The sign flips the triangle: pointing up, the tip is 3.5 above the centre and the base 1.5
    // below it.
    const double d = up ? -1 : 1;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() + 3.5 * d);
    path.lineTo(centre.x() - 4, centre.y() - 1.5 * d);
    path.lineTo(centre.x() + 4, centre.y() - 1.5 * d);
    path.closeSubpath();
    p.fillPath(path, color);
}

void drawReturnArrow(QPainter& p, QRectF box, QColor color) {
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const double right = box.center().x() + 6, left = box.center().x() - 5;
    const double top = box.center().y() - 4, mid = box.center().y() + 2;
    p.drawLine(QPointF(right, top), QPointF(right, mid));
    // The line stops 2 pixels short of the tip, inside the head, so its flat end is covered.
    p.drawLine(QPointF(right, mid), QPointF(left + 2, mid));
    QPainterPath head;
    head.moveTo(left, mid);
    head.lineTo(left + 4, mid - 3);
    head.lineTo(left + 4, mid + 3);
    head.closeSubpath();
    p.fillPath(head, color);
}

struct KeyColours {
    QColor face, edge, text;
};

KeyColours coloursFor(int code) {
    switch (code) {
        case sim::kKeyPower: return {QColor(196, 52, 48), QColor(110, 24, 22), Qt::white};
        case sim::kKeyEsc: return {QColor(230, 140, 40), QColor(130, 70, 10), Qt::black};
        case sim::kKeyAlpha: return {QColor(240, 210, 70), QColor(130, 105, 20), Qt::black};
        case sim::kKeyEnter: return {QColor(90, 160, 90), QColor(40, 80, 40), Qt::white};
        default:
            // Codes up to 12 are the keys with a digit and letters; keyPicture() splits their
            // labels by the same limit, so the two must change together.
            if (code <= 12) return {QColor(232, 233, 236), QColor(96, 100, 108), Qt::black};
            return {QColor(160, 165, 174), QColor(70, 74, 82), Qt::black};
    }
}

// One key picture; pressed keys are darker, flatter and their label sits one pixel lower.
QImage keyPicture(const KeyInfo& key, bool pressed, qreal ratio) {
    QImage img = blank(key.width, key.height, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const KeyColours c = coloursFor(key.code);
    const QColor face = pressed ? c.face.darker(135) : c.face;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp at
    // ratio 1. A released key is one pixel shorter, to leave room for the dark edge drawn below
    // it.
    const QRectF body(0.5, 0.5, key.width - 1.0, key.height - (pressed ? 1.0 : 2.0));
    if (!pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.edge.darker(150));
        p.drawRoundedRect(QRectF(0.5, 1.5, key.width - 1.0, key.height - 2.0), 3, 3);
    }
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    // The light falls on the top of a released key and on the bottom of a pressed one, so the
    // latter looks sunk.
    shade.setColorAt(0, pressed ? face : face.lighter(112));
    shade.setColorAt(1, pressed ? face.lighter(108) : face.darker(106));
    p.setBrush(shade);
    p.setPen(QPen(c.edge, 1));
    p.drawRoundedRect(body, 3, 3);

    // For a key 20 high the label box runs from 1 to 18 when released and from 2 to 20 when
    // pressed, so its centre drops from 9.5 to 11.
    const QRectF inner = body.adjusted(1, pressed ? 1.5 : 0.5, -1, pressed ? 0.5 : -0.5);
    p.setPen(c.text);
    const std::string_view label = key.label;
    // Enter and the two arrow keys get a drawn sign, and their label text is not used.
    if (key.code == sim::kKeyEnter) {
        drawReturnArrow(p, inner, c.text);
    } else if (key.code == sim::kKeyUp || key.code == sim::kKeyDown) {
        drawArrow(p, inner.center(), key.code == sim::kKeyUp, c.text);
    } else if (key.code <= 12) {
        // "7 ABC": the digit large on the left, its letters small on the right.
        const auto space = label.find(' ');
        // A label without a space is all digit. The check below is needed then, because npos + 1
        // wraps to 0 and the whole label would be drawn again as letters.
        const QString digit = QString::fromLatin1(label.substr(0, space));
        const QString letters = space == std::string_view::npos
                                    ? QString()
                                    : QString::fromLatin1(label.substr(space + 1));
        drawFitted(p, QRectF(inner.left(), inner.top(), 12, inner.height()), digit,
                   labelFont(12, true));
        drawFitted(p, QRectF(inner.left() + 12, inner.top(), inner.width() - 12, inner.height()),
                   letters, labelFont(7.5, false));
    } else {
        drawFitted(p, inner, QString::fromLatin1(label), labelFont(7.5, true));
    }
    return img;
}

QImage bodyPicture(qreal ratio) {
    using namespace sim::face;
    // Outside the rounded case the picture is clear: the desktop shows through the corners.
    QImage img = blank(kWidth, kHeight, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The case: a rounded shell with a soft vertical sheen.
    QLinearGradient sheen(0, 0, kWidth, 0);
    sheen.setColorAt(0, QColor(62, 66, 76));
    sheen.setColorAt(0.5, QColor(84, 89, 101));
    sheen.setColorAt(1, QColor(58, 62, 71));
    p.setPen(QPen(QColor(24, 25, 29), 2));
    p.setBrush(sheen);
    p.drawRoundedRect(QRectF(1, 1, kWidth - 2, kHeight - 2), 14, 14);

    // Maker's strip and the status lamp above the screen.
    p.setPen(QColor(200, 204, 214));
    drawFitted(p, QRectF(14, 12, 80, 20), QStringLiteral("T20"), labelFont(15, true));
    p.setPen(QColor(150, 156, 168));
    drawFitted(p, QRectF(92, 15, 74, 14), QStringLiteral("DATA TERMINAL"), labelFont(7, false));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 200, 110));
    p.drawEllipse(QPointF(160, 38), 2.5, 2.5);

    // The bezel and the LCD window.
    p.setBrush(QColor(22, 24, 28));
    p.drawRoundedRect(
        QRectF(kLcdLeft - 7, kLcdTop - 7, kLcdRight - kLcdLeft + 15, kLcdBottom - kLcdTop + 15), 6,
        6);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(kLcdLeft, kLcdTop), QPoint(kLcdRight, kLcdBottom)), palette::kLcd);
    p.setRenderHint(QPainter::Antialiasing);

    // The reader window between the screen and the keys.
    p.setBrush(QColor(30, 32, 37));
    p.drawRoundedRect(QRectF(52, 160, 76, 22), 5, 5);
    p.setBrush(QColor(150, 30, 36));
    p.drawRoundedRect(QRectF(58, 167, 64, 8), 3, 3);
    p.setPen(QColor(150, 156, 168));
    drawFitted(p, QRectF(40, 190, 100, 12), QStringLiteral("SCAN"), labelFont(7, true));

    // The frames the two key blocks sit in.
    p.setPen(QPen(QColor(30, 32, 37), 1));
    p.setBrush(QColor(48, 51, 59));
    p.drawRoundedRect(QRectF(24.5, 229.5, 133, 115), 7, 7);
    p.drawRoundedRect(QRectF(27.5, 343.5, 126, 44), 7, 7);

    // "Menu" under the power key.
    const KeyInfo& power = sim::keyInfo(sim::kKeyPower);
    p.setPen(QColor(225, 228, 236));
    drawFitted(p, QRectF(power.x - 6, power.y + power.height + 1, power.width + 12, 10),
               QStringLiteral("Menu"), labelFont(8, false));
    return img;
}

}  // namespace

FaceArt::FaceArt(qreal ratio) : ratio_(ratio) {
    using namespace sim::face;
    pictures_[kPictureBody] = bodyPicture(ratio);
    // The table names both picture ids of a key, so a key added there gets its pictures without a
    // change here.
    for (const KeyInfo& key : sim::keyTable()) {
        pictures_[key.releasedPicture] = keyPicture(key, false, ratio);
        pictures_[key.pressedPicture] = keyPicture(key, true, ratio);
    }

    // The cursor: a bar under the character cell, so a letter drawn over it stays legible.
    // The cell itself is LCD ground, so the cursor hides what stood there before a waiting
    // letter is drawn over it.
    QImage cursor = blank(LcdFont::kCellWidth, LcdFont::kCellHeight, ratio, palette::kLcd);
    {
        // The inner block ends the painter before the image is copied into the map.
        QPainter p(&cursor);
        p.fillRect(QRect(0, 8, LcdFont::kGlyphWidth, 2), palette::kLcdText);
    }
    pictures_[kPictureCursor] = cursor;

    pictures_[kPictureHighlight] = blank(120, 10, ratio, palette::kHighlight);

    // The alpha indicator: a dark tab with a light "A" cut into it.
    QImage alphaOn = blank(8, 10, ratio, palette::kLcd);
    {
        QPainter p(&alphaOn);
        p.fillRect(0, 0, 8, 10, palette::kLcdText);
        // The letter is drawn in the ground colour, so it looks like a hole in the tab.
        LcdFont::draw(p, QPoint(2, -1), "A", palette::kLcd);
    }
    pictures_[kPictureAlphaOn] = alphaOn;
    // Plain LCD ground of the same size as the lit tab, so drawing it in the same place wipes the
    // tab.
    pictures_[kPictureAlphaOff] = blank(8, 10, ratio, palette::kLcd);
    pictures_[kPictureClockStrip] = blank(127, 10, ratio, palette::kLcd);
}

const QImage& FaceArt::picture(int id) const {
    // An unknown id gives this shared null image, so the returned reference is valid either way; a
    // found picture lives as long as this object.
    static const QImage none;
    const auto it = pictures_.find(id);
    return it == pictures_.end() ? none : it->second;
}

}  // namespace kesta::shell
