// The arithmetic of the render panel's image window, kept apart from its widgets: the zoom steps
// and their label, the scaled image, the scroll steps and ranges, the part of the image a
// present shows, where the window sits in the panel and how large the panel grows for it.
#pragma once

#include <string>

// The zoom runs -16 ... -2 and 1 ... 16: z >= 1 shows each image pixel as z by z window pixels,
// z <= -2 every |z|-th image pixel.
constexpr int kImageZoomMost = 16;
constexpr int kImageZoomLeast = -16;

// The next step in or out; past the ends the zoom stays where it is.
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);
// A zoom read from outside held to the steps: 0, -1 and values past the ends become 1 or the
// nearest end.
int HeldZoom(int zoom);
// "2:1" for z > 0, "1:2" for z <= 0 (|z| after "1:").
std::string ZoomLabel(int zoom);
// Window pixels per image pixel.
double ZoomDrawScale(int zoom);
// Image pixels per window pixel.
double ZoomReadScale(int zoom);
// trunc(extent x the draw scale).
int ScaledExtent(int extent, int zoom);

// Scroll requests of a bar, numbered as the framework's scroll codes.
enum ImageScrollCode {
    kImageScrollLineUp = 0,
    kImageScrollLineDown = 1,
    kImageScrollPageUp = 2,
    kImageScrollPageDown = 3,
    kImageScrollThumbPosition = 4,
    kImageScrollThumbTrack = 5,
    kImageScrollTop = 6,
    kImageScrollBottom = 7,
};

// A scroll request on one bar. `clientExtent` is the client width (height) of the window; positions
// past the bar's range are held to it by the caller's bar.
int ScrolledPosition(int code, int position, int thumb, int clientExtent, int scaledExtent);
// The largest position a bar of `scaledExtent` pixels shows with a page of `clientExtent`.
int ScrollLimit(int scaledExtent, int clientExtent);

// Left, top, right, bottom, right and bottom exclusive.
struct ImageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ImageRect&) const = default;
};

// What a present shows: the image's rectangle at the bars' positions (0 for a bar not shown)
// scaled into the client rectangle. A source past the image is cut at its edge and the
// destination shrunk by the same share, so the part that exists is still shown at its scale;
// both empty when nothing of the image is in view.
struct ImagePresent {
    ImageRect source;
    ImageRect destination;
};
ImagePresent PresentedPart(int horizontal, int vertical, int zoom, int clientWidth,
                           int clientHeight, int imageWidth, int imageHeight);

// The panel's metrics that place the window, in pixels.
struct ImageWindowMetrics {
    int marginX = 0, marginY = 0;
    int imageTop = 0;
    int borderWidth = 1, borderHeight = 1;
    int barHeight = 0; // a horizontal scroll bar
    int barWidth = 0;  // a vertical scroll bar
};

struct ImageWindowPlace {
    bool horizontalBar = false;
    bool verticalBar = false;
    int scaledWidth = 0, scaledHeight = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Right and bottom are the window's last column and row: a window of (right - left) by
    // (bottom - top) would hide the image's last column and row.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Where the window goes in a panel whose client area is `clientWidth` by `clientHeight`, for an
// image of `imageWidth` by `imageHeight` at `zoom`, and which bars it needs.
ImageWindowPlace PlaceImageWindow(int imageWidth, int imageHeight, int zoom, int clientWidth,
                                  int clientHeight, const ImageWindowMetrics& metrics);

// The panel's size around the image: at least its minimum; the minimum alone when the image is
// not shown. `frameWidth`/`frameHeight` are what the panel's frame adds to the client area on
// each side and the caption (0 where a size is set as the client area's).
struct PanelFit {
    int minimumWidth = 0, minimumHeight = 0;
    int frameWidth = 0, frameHeight = 0, captionHeight = 0;
};
void FitPanelToImage(bool showRender, int imageWidth, int imageHeight, int zoom,
                     const ImageWindowMetrics& metrics, const PanelFit& fit, int& width,
                     int& height);
