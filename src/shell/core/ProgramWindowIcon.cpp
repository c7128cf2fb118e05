// The program's icon for its windows.
#include "shell/core/ProgramWindowIcon.h"

#include "foundation/IconButton.h"
#include "foundation/IconImage.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>

// Converts the program's icon from colour bytes and a one-bit mask to a QIcon, pixel by pixel.
QIcon ProgramWindowIcon() {
    const IconImage& icon = ProgramIcon();
    QImage picture(IconImage::kSize, IconImage::kSize, QImage::Format_ARGB32);
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x) {
            const std::uint8_t* bgr = &icon.colors[y * IconImage::kColorRowBytes + x * 3];
            // The leftmost pixel is a byte's highest bit: x = 10 tests bit 0x20 of the row's byte
            // 1. A set bit means transparent.
            const bool clear = icon.mask[y * IconImage::kMaskRowBytes + x / 8] & (0x80 >> (x % 8));
            picture.setPixel(x, y, clear ? 0u : qRgb(bgr[2], bgr[1], bgr[0]));
        }
    return QIcon(QPixmap::fromImage(picture));
}
