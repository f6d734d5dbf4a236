// What the face paints: the LCD in pixels, the face's pictures and the LCD font, at every
// device pixel ratio.

#include <QImage>
#include <QPainter>
#include <QtMath>

#include "shell/FaceArt.h"
#include "shell/LcdFont.h"
#include "tests/shell/ShellFixture.h"

namespace kesta::test {
namespace {

// --- the LCD in pixels ---------------------------------------------------------------

// Whether the cell of character `col` on LCD row `row` (1-8) holds a dot of `color`.
bool cellHasColour(const QImage& img, int row, int col, QColor color) {
    const int left = sim::face::kLcdX + 6 * col, top = sim::face::lcdRowTop(row);
    for (int y = top; y < top + 10; ++y)
        for (int x = left; x < left + 6; ++x)
            if (img.pixelColor(x, y) == color) return true;
    return false;
}

// The dots of `text` drawn at row `row` match the font dot for dot in `color`, on `ground`.
void expectRowText(const QImage& img, int row, std::string_view text, QColor color, QColor ground) {
    const int top = sim::face::lcdRowTop(row);
    for (int col = 0; col < 20; ++col) {
        const unsigned char c = col < int(text.size()) ? text[col] : ' ';
        for (int dy = 1; dy < 10; ++dy)
            for (int dx = 0; dx < 6; ++dx) {
                const QColor want = shell::LcdFont::dot(c, dx, dy) ? color : ground;
                ASSERT_EQ(img.pixelColor(sim::face::kLcdX + 6 * col + dx, top + dy), want)
                    << "row " << row << " column " << col << " ('" << c << "') dot " << dx << ","
                    << dy;
            }
    }
}

TEST_F(ShellTest, LcdShowsTheMainMenuWithRowOneHighlighted) {
    const QImage img = face().grab().toImage();
    const QColor lcd = shell::palette::kLcd, bar = shell::palette::kHighlight;
    const QColor white = shell::palette::kHighlightText, black = shell::palette::kLcdText;

    // The bar: 120 pixels from x 26, one pixel below row 1's top, 10 high.
    for (int x = 26; x < 146; ++x) {
        EXPECT_EQ(img.pixelColor(x, 62), bar) << x;  // below every glyph
    }
    EXPECT_NE(img.pixelColor(25, 57), bar);
    EXPECT_NE(img.pixelColor(146, 57), bar);
    EXPECT_EQ(img.pixelColor(30, 52), lcd);  // the row's top line stays LCD ground

    // Row 1 in white on the bar, rows 2 and 3 in black on the LCD, as the main menu page.
    const auto& page = store.data.mainMenuPage;
    expectRowText(img, 1, std::string_view(page.row[0]), white, bar);
    expectRowText(img, 2, std::string_view(page.row[1]), black, lcd);
    expectRowText(img, 3, std::string_view(page.row[2]), black, lcd);
    EXPECT_TRUE(cellHasColour(img, 1, 0, white));    // "1"
    EXPECT_FALSE(cellHasColour(img, 2, 14, black));  // a trailing blank
    // Rows 5-7 are empty: no dot of text anywhere on them.
    for (int row = 5; row <= 7; ++row)
        for (int col = 0; col < 20; ++col) EXPECT_FALSE(cellHasColour(img, row, col, black));
    // The clock line on row 8: "MMM dd, ..." starts with letters.
    EXPECT_TRUE(cellHasColour(img, 8, 0, black));
    // The LCD window's ground outside the text area.
    EXPECT_EQ(img.pixelColor(24, 50), lcd);
    EXPECT_EQ(img.pixelColor(153, 133), lcd);
}

TEST_F(ShellTest, HighlightFollowsTheCursorKeys) {
    pressKey(sim::kKeyDown);
    const QImage img = face().grab().toImage();
    const QColor bar = shell::palette::kHighlight;
    EXPECT_EQ(img.pixelColor(30, sim::face::lcdRowTop(2) + 1), bar);
    EXPECT_NE(img.pixelColor(30, sim::face::lcdRowTop(1) + 1), bar);
    expectRowText(img, 1, std::string_view(store.data.mainMenuPage.row[0]),
                  shell::palette::kLcdText, shell::palette::kLcd);
}

TEST(LcdFont, EveryPrintableCharacterHasDotsInsideItsCell) {
    for (int c = 33; c <= 126; ++c) {
        bool any = false;
        for (int y = 0; y < 10; ++y) {
            EXPECT_FALSE(shell::LcdFont::dot(c, 5, y)) << char(c);  // the gap column
            for (int x = 0; x < 5; ++x) any |= shell::LcdFont::dot(c, x, y);
        }
        EXPECT_FALSE(shell::LcdFont::dot(c, 2, 0)) << char(c);  // the top line
        EXPECT_TRUE(any) << char(c);
    }
}

TEST(FaceArt, PicturesHaveTheirSizes) {
    const shell::FaceArt art;
    const struct {
        int first, last, w, h;
    } sizes[] = {{500, 500, 180, 400}, {501, 512, 32, 20}, {513, 520, 23, 15},
                 {521, 532, 32, 20},   {533, 540, 23, 15}, {541, 541, 6, 10},
                 {542, 542, 120, 10},  {543, 544, 8, 10},  {545, 545, 127, 10}};
    for (const auto& s : sizes)
        for (int id = s.first; id <= s.last; ++id)
            EXPECT_EQ(art.picture(id).size(), QSize(s.w, s.h)) << id;
    // The body's LCD window is cyan from (24, 50) to (153, 133).
    const QImage& body = art.picture(500);
    EXPECT_EQ(body.pixelColor(24, 50), shell::palette::kLcd);
    EXPECT_EQ(body.pixelColor(153, 133), shell::palette::kLcd);
    EXPECT_NE(body.pixelColor(23, 50), shell::palette::kLcd);
    EXPECT_NE(body.pixelColor(154, 133), shell::palette::kLcd);
    EXPECT_EQ(art.picture(542).pixelColor(60, 5), shell::palette::kHighlight);
}

// ---- the face at a screen's device pixel ratio ------------------------------------------

const qreal kRatios[] = {1.0, 1.25, 1.5, 2.0};

TEST(FaceArt, PicturesArePaintedAtTheDevicePixelRatio) {
    for (const qreal ratio : kRatios) {
        SCOPED_TRACE(ratio);
        const shell::FaceArt art(ratio);
        const QImage& body = art.picture(500);
        EXPECT_EQ(body.deviceIndependentSize(), QSizeF(180, 400));
        EXPECT_EQ(body.size(), QSize(qCeil(180 * ratio), qCeil(400 * ratio)));
        const QImage& key1 = art.picture(501);
        EXPECT_EQ(key1.size(), QSize(qCeil(32 * ratio), qCeil(20 * ratio)));
        // The LCD window's corners, in device pixels.
        EXPECT_EQ(body.pixelColor(qCeil(24 * ratio), qCeil(50 * ratio)), shell::palette::kLcd);
        EXPECT_EQ(body.pixelColor(qFloor(154 * ratio) - 1, qFloor(134 * ratio) - 1),
                  shell::palette::kLcd);
    }
}

// Every LCD dot is a square of the same device pixels at every ratio, in two colours only
// (no blur); strokes stay joined and a one-dot gap stays open, in every character.
TEST(LcdFont, DotsAreEvenSharpSquaresAtEveryRatio) {
    const QColor ink = shell::palette::kLcdText, ground = shell::palette::kLcd;
    for (const qreal ratio : kRatios) {
        SCOPED_TRACE(ratio);
        const int size = shell::LcdFont::dotGrid(ratio).size;
        EXPECT_GE(size, qFloor(ratio));
        for (int c = 33; c <= 126; ++c) {
            SCOPED_TRACE(char(c));
            const QPoint cell(26 + 6 * (c % 20), 52);  // cells at many places on the row
            QImage img(qCeil(200 * ratio), qCeil(80 * ratio), QImage::Format_RGB32);
            img.setDevicePixelRatio(ratio);
            img.fill(ground);
            {
                QPainter p(&img);
                shell::LcdFont::draw(p, cell, std::string(1, char(c)), ink);
            }
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor px = img.pixelColor(x, y);
                    ASSERT_TRUE(px == ink || px == ground) << x << "," << y;
                    inked += px == ink;
                }
            int expected = 0;  // the union of the dots' squares
            QImage want(img.size(), QImage::Format_RGB32);
            want.fill(ground);
            for (int row = 1; row <= 9; ++row)
                for (int x = 0; x < 5; ++x) {
                    const QPoint at = shell::LcdFont::dotCorner(cell, x, row, ratio);
                    if (shell::LcdFont::dot(c, x, row)) {
                        for (int dy = 0; dy < size; ++dy)
                            for (int dx = 0; dx < size; ++dx)
                                want.setPixelColor(at.x() + dx, at.y() + dy, ink);
                    } else if (x > 0 && x < 4 && shell::LcdFont::dot(c, x - 1, row) &&
                               shell::LcdFont::dot(c, x + 1, row)) {
                        // A one-dot gap: open between its neighbours' squares.
                        const int left = shell::LcdFont::dotCorner(cell, x - 1, row, ratio).x();
                        const int right = shell::LcdFont::dotCorner(cell, x + 1, row, ratio).x();
                        EXPECT_GT(right - (left + size), 0) << "gap at " << x << "," << row;
                    }
                }
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x) expected += want.pixelColor(x, y) == ink;
            EXPECT_EQ(inked, expected);
            want.setDevicePixelRatio(ratio);
            EXPECT_EQ(img, want);
        }
    }
    // Where the ratio allows, dots keep its pitch; at 1.25 a whole pixel.
    EXPECT_EQ(shell::LcdFont::dotGrid(1.5).size, 2);
    EXPECT_EQ(shell::LcdFont::dotGrid(1.25).size, 1);
    EXPECT_EQ(shell::LcdFont::dotGrid(2).size, 2);
}

}  // namespace
}  // namespace kesta::test
