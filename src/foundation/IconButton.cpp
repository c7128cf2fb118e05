/*
 * Paints two 32 by 32 pictures in code, pixel by pixel, and shows an icon in a sunken box on a
 * drawing target. Each picture starts as all zero bytes, is coloured through one bounds-checked
 * pixel writer and ends with BuildMask, so whatever was left unpainted becomes transparent. The
 * finished pictures are built on first request and then shared by reference. For display, an
 * icon's colours and mask are merged into opaque 32-bit pixels, which are copied over a box
 * already filled with the same background colour.
 */
#include "foundation/IconButton.h"

#include "foundation/IconImage.h"
#include "platform/DrawingTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// Opaque white. The box and the transparent pixels of the picture both use it, so the picture's
// square does not show against the box.
constexpr std::uint32_t kIconWindowColour = 0xffffffff;

// Takes 0xRRGGBB and stores blue first: 0x2a5cb8 becomes the bytes b8, 5c, 2a. Points outside the
// icon are dropped, so shapes may run over the border. A colour of 0 would turn transparent in
// BuildMask.
void PutIconPixel(IconImage& icon, int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= IconImage::kSize || y >= IconImage::kSize)
        return;
    std::uint8_t* bgr = &icon.colors[y * IconImage::kColorRowBytes + x * 3];
    bgr[0] = static_cast<std::uint8_t>(rgb);
    bgr[1] = static_cast<std::uint8_t>(rgb >> 8);
    bgr[2] = static_cast<std::uint8_t>(rgb >> 16);
}

IconImage MakeProgramIcon() {
    IconImage icon;
    // The centre 15.5 lies between pixels 15 and 16, which makes the disc symmetrical: it spans
    // columns and rows 1 to 30.
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x)
            if (std::hypot(x - 15.5, y - 15.5) <= 15)
                PutIconPixel(icon, x, y, 0x2a5cb8);
    // A quadratic spline from the lower left to the lower right, pulled up by its middle point.
    const double ends[3][2] = {{6, 23}, {16, 2}, {26, 23}};
    // The steps move less than a pixel each, so the line has no gaps. At t = 0.5 the point is (16,
    // 12.5), painted in rows 12 and 13: the curve is drawn towards (16, 2) but does not reach it.
    for (int step = 0; step <= 200; ++step) {
        const double t = step / 200.0, u = 1 - t;
        const double x = u * u * ends[0][0] + 2 * u * t * ends[1][0] + t * t * ends[2][0];
        const double y = u * u * ends[0][1] + 2 * u * t * ends[1][1] + t * t * ends[2][1];
        for (int dy = 0; dy < 2; ++dy)
            PutIconPixel(icon, int(x), int(y) + dy, 0xffffff);
    }
    // Squares of three by three pixels, painted after the curve so that they cover its ends.
    for (const auto& point : ends)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                PutIconPixel(icon, int(point[0]) + dx, int(point[1]) + dy, 0xf0c030);
    // Must follow the last painted pixel, since the mask is computed from the colours as they
    // stand now.
    icon.BuildMask();
    return icon;
}

IconImage MakeMaterialDocumentIcon() {
    constexpr std::uint32_t kEdge = 0x404040;
    IconImage icon;
    // The page, its top right corner folded over.
    for (int y = 1; y <= 30; ++y)
        for (int x = 6; x <= 26; ++x) {
            // Row 1 loses the columns from 21 on, row 2 those from 22 on; from row 7 down the page
            // has its full width.
            const bool folded = x - 20 > y - 1;
            if (folded)
                continue;
            // The last test draws the slanting fold, from (20, 1) to (26, 7).
            const bool edge = x == 6 || x == 26 || y == 1 || y == 30 || x - 20 == y - 1;
            PutIconPixel(icon, x, y, edge ? kEdge : 0xffffff);
        }
    // The two straight sides of the turned-down flap; the slanting edge above closes the triangle.
    for (int i = 1; i <= 6; ++i) {
        PutIconPixel(icon, 20, i, kEdge);
        PutIconPixel(icon, 20 + i, 7, kEdge);
    }
    // The ball, lit from the upper left.
    for (int y = 10; y <= 26; ++y)
        for (int x = 8; x <= 24; ++x) {
            const double distance = std::hypot(x - 16.0, y - 18.0);
            if (distance > 7.5)
                continue;
            // The outermost pixel of the radius becomes a dark rim without shading.
            if (distance > 6.5) {
                PutIconPixel(icon, x, y, 0x802020);
                continue;
            }
            // Falls evenly from 1 at (13, 15) to 0 nine pixels away; the maximum keeps it from
            // going negative beyond that.
            const double light = std::max(0.0, 1 - std::hypot(x - 13.0, y - 15.0) / 9);
            // Moves a colour part towards 255 by the light. At the ball's centre the light is
            // about 0.53, so 0xd0 gives 232 and 0x30 gives 157, a pale red.
            const auto mix = [light](int shade) {
                return static_cast<std::uint32_t>(shade + (255 - shade) * light);
            };
            PutIconPixel(icon, x, y, mix(0xd0) << 16 | mix(0x30) << 8 | mix(0x30));
        }
    icon.BuildMask();
    return icon;
}

} // namespace

std::vector<std::uint32_t> IconButtonPixels(const IconImage& icon) {
    std::vector<std::uint32_t> pixels(IconImage::kSize * IconImage::kSize);
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x) {
            const std::uint8_t* bgr = &icon.colors[y * IconImage::kColorRowBytes + x * 3];
            // The leftmost pixel is the high bit: x = 10 is tested in byte 1 with 0x80 >> 2, which
            // is 0x20.
            const bool clear = icon.mask[y * IconImage::kMaskRowBytes + x / 8] & (0x80 >> (x % 8));
            pixels[y * IconImage::kSize + x] = clear ? kIconWindowColour
                                                     : 0xff000000u | std::uint32_t(bgr[2]) << 16 |
                                                           std::uint32_t(bgr[1]) << 8 | bgr[0];
        }
    return pixels;
}

void DrawIconButton(DrawingTarget& target, const DrawRect& rect, const IconImage* icon) {
    const int width = rect.Width();
    const int height = rect.Height();
    // Also keeps a negative size from being converted to a huge unsigned one for the buffer below.
    if (width <= 0 || height <= 0)
        return;
    const std::vector<std::uint32_t> windowColour(static_cast<std::size_t>(width) * height,
                                                  kIconWindowColour);
    // The fill comes first because it covers the whole rectangle and would wipe out the edge and
    // the picture.
    target.Blit(rect.left, rect.top, width, height, windowColour.data(), width, height);
    target.DrawSunkenEdge(rect);
    if (!icon)
        return;
    const std::vector<std::uint32_t> picture = IconButtonPixels(*icon);
    // 16 is half of IconImage::kSize: in a box 40 wide the picture starts 4 pixels from the left.
    target.Blit(rect.left + width / 2 - 16, rect.top + height / 2 - 16, IconImage::kSize,
                IconImage::kSize, picture.data(), IconImage::kSize, IconImage::kSize);
}

// The static local is built once, on the first call, even if threads race for it; the reference
// stays good until the program's statics are destroyed.
const IconImage& ProgramIcon() {
    static const IconImage icon = MakeProgramIcon();
    return icon;
}

const IconImage& MaterialDocumentIcon() {
    static const IconImage icon = MakeMaterialDocumentIcon();
    return icon;
}
