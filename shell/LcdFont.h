#pragma once
// The LCD's character set: a fixed-pitch dot font of our own, 6 pixels per character on
// 10-pixel rows. Each glyph is 5 dots wide (the sixth column is the gap) and uses cell rows
// 1 to 9: capitals and digits rows 1-7, descenders down to row 9. The highlight bar covers
// rows 1-10, so white text on it keeps a line of bar below its descenders.

#include <QColor>
#include <QPoint>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <string_view>

class QPainter;

namespace kesta::shell {

class LcdFont {
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 10;
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphRows = 9;  // cell rows 1-9

    // Bit 4 is the leftmost dot; index 0 is cell row 1. Characters outside the printable
    // ASCII range show as a hollow box, so a stray byte in a design is visible.
    using Glyph = std::array<std::uint8_t, kGlyphRows>;
    static const Glyph& glyph(unsigned char c);
    static bool dot(unsigned char c, int x, int row);  // x 0-5, row 0-9 of the cell

    // Draws `text` with its first cell's top-left at `at` (face pixels), dots only
    // (transparent ground), on the device pixel grid at any device pixel ratio: every dot is
    // a square of the same device pixels, every cell holds the same picture of a glyph, and
    // nothing is blurred.
    static void draw(QPainter& painter, QPoint at, std::string_view text, QColor color);

    // How dots sit on the device: `pitch` device pixels from one dot to the next in a
    // glyph, each `size` pixels square.
    struct DotGrid {
        qreal pitch;
        int size;
    };
    static DotGrid dotGrid(qreal ratio);
    // The device corner of dot (x, row) of the cell whose top-left face pixel is `cell`.
    static QPoint dotCorner(QPoint cell, int x, int row, qreal ratio);
};

}  // namespace kesta::shell
