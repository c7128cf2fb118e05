// The image window's arithmetic: zoom, scrolling, the presented part, placement and the panel's
// size around it.
#include "render/output/ImageWindowLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns a signed zoom step into scales, sizes, scroll positions and rectangles, keeping no state
// between calls. ScaledExtent, PresentedPart and FitPanelToImage pass the zoom through HeldZoom
// before they take a scale from it, and PlaceImageWindow gets its sizes from ScaledExtent. The
// drawing scale and the reading scale are reciprocals, so the first leads from image to window and
// the second back.
constexpr int kScrollLine = 10;

// Halves taken as whole numbers, as the window places itself.
int Half(int value) {
    return value / 2;
}

} // namespace

int ZoomInStep(int zoom) {
    if (zoom >= kImageZoomMost)
        return zoom;
    // Stepping in from -2 would give -1, which is no step of its own, so it goes straight to 1; a
    // zoom of -1 handed in does the same.
    return zoom == -1 || zoom + 1 == -1 ? 1 : zoom + 1;
}

int ZoomOutStep(int zoom) {
    if (zoom <= kImageZoomLeast)
        return zoom;
    // The mirror of ZoomInStep: from 1 the next value would be 0, so the step lands on -2.
    return zoom - 1 == 0 ? -2 : zoom - 1;
}

int HeldZoom(int zoom) {
    if (zoom == 0 || zoom == -1)
        return 1;
    return std::clamp(zoom, kImageZoomLeast, kImageZoomMost);
}

std::string ZoomLabel(int zoom) {
    char text[16];
    const short value = static_cast<short>(zoom);
    if (zoom <= 0)
        std::snprintf(text, sizeof text, "1:%hd", static_cast<short>(-value));
    else
        std::snprintf(text, sizeof text, "%hd:1", value);
    return text;
}

double ZoomDrawScale(int zoom) {
    // A zoom of 0 would divide by zero here, so it has to be held by HeldZoom first. Zoom 3 gives
    // 3.0 and zoom -4 gives 0.25.
    return zoom > 0 ? zoom : 1.0 / std::abs(zoom);
}

double ZoomReadScale(int zoom) {
    return zoom > 0 ? 1.0 / zoom : std::abs(zoom);
}

int ScaledExtent(int extent, int zoom) {
    return static_cast<int>(std::trunc(extent * ZoomDrawScale(HeldZoom(zoom))));
}

int ScrolledPosition(int code, int position, int thumb, int clientExtent, int scaledExtent) {
    switch (code) {
    case kImageScrollLineUp:
        return position - kScrollLine;
    case kImageScrollLineDown:
        return position + kScrollLine;
    case kImageScrollPageUp:
        return position - (clientExtent + 1);
    case kImageScrollPageDown:
        return position + (clientExtent + 1);
    case kImageScrollTop:
        return 0;
    case kImageScrollBottom:
        return scaledExtent - 1;
    case kImageScrollThumbPosition:
    case kImageScrollThumbTrack:
        return thumb;
    default:
        return position;
    }
}

int ScrollLimit(int scaledExtent, int clientExtent) {
    // The page counts as at least one pixel, so a client of no height still stops at the last
    // scaled pixel: 640 scaled pixels give 639. An image smaller than the client gives 0.
    return std::max(0, scaledExtent - std::max(clientExtent, 1));
}

ImagePresent PresentedPart(int horizontal, int vertical, int zoom, int clientWidth,
                           int clientHeight, int imageWidth, int imageHeight) {
    zoom = HeldZoom(zoom);
    const double read = ZoomReadScale(zoom);
    const double draw = ZoomDrawScale(zoom);
    ImagePresent part;
    ImageRect& source = part.source;
    source.left = static_cast<int>(std::trunc(horizontal * read));
    source.top = static_cast<int>(std::trunc(vertical * read));
    source.right = static_cast<int>(std::trunc(read * clientWidth + source.left));
    source.bottom = static_cast<int>(std::trunc(read * clientHeight + source.top));
    part.destination = {0, 0, clientWidth, clientHeight};
    if (source.right > imageWidth) {
        source.right = imageWidth;
        // The destination follows the cut source. At zoom 2 with position 100, a client 200 wide
        // and an image 120 wide, the source 50 to 150 is cut to 50 to 120, and the destination
        // becomes 70 * 2 = 140 wide.
        part.destination.right = static_cast<int>(std::trunc((source.right - source.left) * draw));
    }
    if (source.bottom > imageHeight) {
        source.bottom = imageHeight;
        part.destination.bottom = static_cast<int>(std::trunc((source.bottom - source.top) * draw));
    }
    if (source.IsEmpty() || part.destination.IsEmpty())
        return {};
    return part;
}

ImageWindowPlace PlaceImageWindow(int imageWidth, int imageHeight, int zoom, int clientWidth,
                                  int clientHeight, const ImageWindowMetrics& m) {
    ImageWindowPlace place;
    place.scaledWidth = ScaledExtent(imageWidth, zoom);
    place.scaledHeight = ScaledExtent(imageHeight, zoom);
    const int available = std::max(clientHeight - m.imageTop, 0);
    int w = place.scaledWidth + 2 * m.borderWidth;
    int h = place.scaledHeight + 2 * m.borderHeight;
    place.horizontalBar = clientWidth - 2 * m.marginX < w;
    place.verticalBar = available - 2 * m.marginY - (place.horizontalBar ? m.barHeight : 0) < h;
    // The first test for the horizontal bar ignored the vertical one, which takes barWidth from
    // the room and may make the horizontal bar necessary after all. The vertical answer needs no
    // second test: it is already yes, and another bar only takes more height.
    if (place.verticalBar && !place.horizontalBar)
        place.horizontalBar = clientWidth - 2 * m.marginX - m.barWidth < w;
    if (place.horizontalBar)
        h += m.barHeight;
    if (place.verticalBar)
        w += m.barWidth;
    // Both extents are halved separately, so odd sizes round on their own: a client of 100 and a
    // window of 51 give 50 - 25 = 25, while halving the difference would give 24.
    place.left = std::max(m.marginX, Half(clientWidth) - Half(w));
    place.right = std::min(clientWidth - m.marginX, place.left + w - 1);
    place.top = m.marginY + m.imageTop;
    place.bottom = std::min(place.top + h - 1, clientHeight - m.marginY);
    return place;
}

void FitPanelToImage(bool showRender, int imageWidth, int imageHeight, int zoom,
                     const ImageWindowMetrics& m, const PanelFit& fit, int& width, int& height) {
    width = fit.minimumWidth;
    height = fit.minimumHeight;
    if (!showRender)
        return;
    const double scale = ZoomDrawScale(HeldZoom(zoom));
    // No scroll bar enters either sum, since the size is meant for the whole scaled image.
    const int wanted = static_cast<int>(2 * fit.frameWidth + 2 * m.borderWidth +
                                        imageWidth * scale + 2 * m.marginX);
    const int tall = static_cast<int>(fit.captionHeight + 2 * fit.frameHeight + 2 * m.borderHeight +
                                      imageHeight * scale + 2 * m.marginY + m.imageTop);
    width = std::max(width, wanted);
    height = std::max(height, tall);
}
