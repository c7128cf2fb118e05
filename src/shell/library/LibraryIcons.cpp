// Drawing the library's document icons.
#include "shell/library/LibraryIcons.h"

#include "app/FileThumbnail.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// LibraryIconId gives these ids out and LibraryIcon takes them back, so a new one belongs in both
// switches.
constexpr int kIconModel = 107;
constexpr int kIconMaterial = 229;
constexpr int kIconAction = 145;
constexpr int kIconMissingModel = 410;
constexpr int kIconMissingMaterial = 412;
constexpr int kIconMissingAction = 413;

// A page with a folded corner; the kind's mark is drawn on it.
void DrawLibraryPage(QPainter& p) {
    QPainterPath page;
    page.moveTo(6, 1);
    page.lineTo(20, 1);
    page.lineTo(26, 7);
    page.lineTo(26, 30);
    page.lineTo(6, 30);
    page.closeSubpath();
    p.setPen(QColor(0x404040));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygon({QPoint(20, 1), QPoint(20, 7), QPoint(26, 7)}));
}

// Painted over the page, in pixels of the 32 by 32 icon. None leaves the page bare.
void DrawLibraryMark(QPainter& p, LibraryFileKind kind) {
    switch (kind) {
    case LibraryFileKind::Model: {
        const QColor body(0x2060d0);
        p.setPen(body.darker(160));
        p.setBrush(body);
        p.drawEllipse(13, 8, 6, 6);
        p.drawRect(12, 15, 8, 7);
        p.setPen(QPen(body, 2));
        p.drawLine(12, 16, 9, 21);
        p.drawLine(20, 16, 23, 21);
        p.drawLine(14, 22, 13, 28);
        p.drawLine(18, 22, 19, 28);
        break;
    }
    case LibraryFileKind::Material: {
        // The gradient's centre lies up and left of the ball's, which is at (16, 18), so the ball
        // looks lit from there; past the radius of 10 the red goes on.
        QRadialGradient shine(QPointF(13, 13), 10);
        shine.setColorAt(0, Qt::white);
        shine.setColorAt(1, QColor(0xd03030));
        p.setPen(QColor(0x802020));
        p.setBrush(shine);
        p.drawEllipse(8, 10, 16, 16);
        break;
    }
    case LibraryFileKind::Action:
        p.setPen(QPen(QColor(0xc02020), 2));
        p.drawPolyline(QPolygon({QPoint(9, 25), QPoint(13, 14), QPoint(18, 21), QPoint(23, 10)}));
        p.setPen(QColor(0x808080));
        p.drawLine(9, 27, 23, 27);
        break;
    case LibraryFileKind::None:
        break;
    }
}

// Comes last, over page and mark, and turns antialiasing on for itself alone. The ring is centred
// at (16, 16) with a radius of 10.5; its pen, 3 wide, takes it from 4 to 28.
void DrawProhibitionSign(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xe00000), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5.5, 5.5, 21, 21));
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
}

} // namespace

int LibraryIconId(LibraryFileKind kind, bool missing) {
    switch (kind) {
    case LibraryFileKind::Model:
        return missing ? kIconMissingModel : kIconModel;
    case LibraryFileKind::Material:
        return missing ? kIconMissingMaterial : kIconMaterial;
    case LibraryFileKind::Action:
        return missing ? kIconMissingAction : kIconAction;
    case LibraryFileKind::None:
        break;
    }
    // No icon has the id 0: LibraryIcon answers it with a null image.
    return 0;
}

// The reverse of LibraryIconId. A missing file's id sets the flag and falls through to the plain
// id's case: 412 sets missing, then the kind Material.
QImage LibraryIcon(int id) {
    LibraryFileKind kind = LibraryFileKind::None;
    bool missing = false;
    switch (id) {
    case kIconMissingModel:
        missing = true;
        [[fallthrough]];
    case kIconModel:
        kind = LibraryFileKind::Model;
        break;
    case kIconMissingMaterial:
        missing = true;
        [[fallthrough]];
    case kIconMaterial:
        kind = LibraryFileKind::Material;
        break;
    case kIconMissingAction:
        missing = true;
        [[fallthrough]];
    case kIconAction:
        kind = LibraryFileKind::Action;
        break;
    default:
        return QImage();
    }
    QImage icon(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the page does not cover them all.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    DrawLibraryPage(painter);
    DrawLibraryMark(painter, kind);
    if (missing)
        DrawProhibitionSign(painter);
    return icon;
}

// Expects 4 bytes a pixel in colorBits and 4 bytes a row in maskBits, the top row first.
QImage ThumbnailIcon(const std::uint8_t* colorBits, const std::uint8_t* maskBits) {
    QImage icon(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
    for (int y = 0; y < kThumbnailSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < kThumbnailSize; ++x) {
            const std::uint8_t* pixel = colorBits + (y * kThumbnailSize + x) * 4;
            // One bit a pixel, the leftmost in the highest bit: for x 10 in row 2 it is byte 2 * 4
            // + 1 = 9, bit 0x80 >> 2 = 0x20.
            const bool transparent = maskBits[y * 4 + x / 8] & (0x80 >> (x % 8));
            // The fourth colour byte is not read; qRgb makes the pixel opaque.
            line[x] = transparent ? qRgba(0, 0, 0, 0) : qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    return icon;
}
