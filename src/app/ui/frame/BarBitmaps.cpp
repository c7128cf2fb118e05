// Button and pane pictures: small tiles, each with a mark of its command.
#include "app/ui/frame/BarBitmaps.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {

// The mark is UTF-8 text and the pointer is not owned, so give it string literals, which last for
// the whole run. The colour is written 0xAARRGGBB.
struct Tile {
    const char* mark;
    QRgb colour;
};

// Each table is a function-local static, so the returned pointer stays valid for the rest of the
// run. A tile's place in its table is the place of its picture in the strip: inserting one in the
// middle shifts the pictures after it. An id without a table gives null.
const std::vector<Tile>* TilesOf(int id) {
    static const std::vector<Tile> standard = {
        {"N", 0xffffffff}, {"O", 0xffe8c860}, {"S", 0xff6080d0}, {"X", 0xffd0d0d0},
        {"C", 0xffd0d0d0}, {"P", 0xffd0d0d0}, {"U", 0xffb0d0b0}, {"R", 0xffb0d0b0},
        {"Q", 0xffd09050}, {"q", 0xffd0b070}, {"F", 0xffd09050}, {"?", 0xfff0f0a0}};
    static const std::vector<Tile> mode = {{"D", 0xffc0a0e0},
                                           {"M", 0xffa0c0e0},
                                           {"B", 0xffe0c0a0},
                                           {"m", 0xffa0e0c0},
                                           {"K", 0xffe0a0a0}};
    static const std::vector<Tile> manipulator = {
        {"^", 0xffd8d8d8}, {"T", 0xffe0a0a0}, {"S", 0xffa0e0a0}, {"R", 0xffa0a0e0},
        {"W", 0xffe0e0a0}, {"#", 0xffd8d8d8}, {"b", 0xffd8d8d8}};
    static const std::vector<Tile> navigation = {
        {"+", 0xffd8d8d8}, {"Z", 0xffd8d8d8}, {"@", 0xffd8d8d8}};
    // An arrow tile first, then one tile for each of the 33 marks 1 to 9 and A to X, which makes a
    // strip of 34 pictures.
    static const std::vector<Tile> tools = [] {
        std::vector<Tile> tiles = {{"^", 0xffd8d8d8}};
        static const char* const marks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B",
                                            "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X"};
        for (const char* mark : marks)
            tiles.push_back({mark, 0xffc8d8e8});
        return tiles;
    }();
    // The Frame bar: keying options, Make Keyframe, the scrubber's and the edit's places, steps.
    static const std::vector<Tile> frame = {
        {"T", 0xffe0a0a0}, {"S", 0xffa0e0a0},      {"R", 0xffa0a0e0},      {"m", 0xffe0c0e0},
        {"b", 0xffe8e0b0}, {"B", 0xffe8e0b0},      {"M", 0xffe8e0b0},      {"W", 0xffe8e0b0},
        {"K", 0xfff0b070}, {"-", 0xffd8d8d8},      {"\u00ab", 0xffd8d8d8}, {"\u2039", 0xffd8d8d8},
        {"#", 0xffd8d8d8}, {"\u203a", 0xffd8d8d8}, {"\u00bb", 0xffd8d8d8}};
    switch (id) {
    case 181:
        return &frame;
    case 133:
        return &standard;
    case 130:
        return &tools;
    case 132:
        return &mode;
    case 265:
        return &manipulator;
    case 136:
        return &navigation;
    default:
        return nullptr;
    }
}

// Sets pen, brush and font anew for each tile, so tiles drawn with one painter do not depend on
// their order.
void DrawTile(QPainter& painter, const QRect& box, const Tile& tile) {
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor::fromRgba(tile.colour));
    // A 16 by 16 box gives a 13 by 13 rectangle at (1, 1). The outline stays inside the box and
    // neighbouring tiles in a strip do not touch.
    painter.drawRoundedRect(box.adjusted(1, 1, -2, -2), 2, 2);
    QFont font = painter.font();
    // The letter scales with the tile: a height of 16 gives 11 pixels. The box must be higher than
    // 5, since a pixel size has to be positive.
    font.setPixelSize(box.height() - 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(1, 1, -2, -2), Qt::AlignCenter, QString::fromUtf8(tile.mark));
}

} // namespace

// Draws the whole strip at each call, tile i starting at i * kButtonImageWidth; an unknown id
// gives a null image.
QImage ToolBarBitmap(int id) {
    const std::vector<Tile>* tiles = TilesOf(id);
    if (!tiles)
        return {};
    QImage strip(kButtonImageWidth * static_cast<int>(tiles->size()), kButtonImageHeight,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before tiles with transparent
    // corners are drawn.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < tiles->size(); ++i)
        DrawTile(painter,
                 QRect(static_cast<int>(i) * kButtonImageWidth, 0, kButtonImageWidth,
                       kButtonImageHeight),
                 (*tiles)[i]);
    return strip;
}

// Draws one tile of the same look as the buttons; an unknown id leaves with a null icon before
// anything is drawn.
QIcon StatusPaneIcon(int id) {
    // Pan across and up, the three angles, the zoom.
    Tile tile;
    switch (id) {
    case 405:
        tile = {"\u2194", 0xffe0e0e0};
        break;
    case 406:
        tile = {"\u2195", 0xffe0e0e0};
        break;
    case 269:
        tile = {"x", 0xfff0c0c0};
        break;
    case 403:
        tile = {"y", 0xffc0f0c0};
        break;
    case 404:
        tile = {"z", 0xffc0c0f0};
        break;
    case 407:
        tile = {"%", 0xffe0e0e0};
        break;
    default:
        return {};
    }
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTile(painter, QRect(0, 0, 16, 16), tile);
    // Painting has to end before the icon takes the pixmap.
    painter.end();
    return QIcon(picture);
}
