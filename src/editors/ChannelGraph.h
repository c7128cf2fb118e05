// The arithmetic of the channel editor's graph: the mapping between frames and values and the
// view's pixels, the step tables of its rulers and grid, the positions of their ticks and lines,
// and the pan, zoom and fit that change the mapping. Plain functions over the render context's
// numbers, so that the widgets only call them.
#pragma once

#include "foundation/ViewProjection.h"

#include <cstdint>
#include <string>
#include <vector>

class ChannelItem;

// Frames and value units of a step, and the pixels a step must exceed to be chosen.
inline constexpr float kFrameSteps[] = {1, 2, 5, 10, 15, 20, 30, 50, 60, 100};
inline constexpr float kValueSteps[] = {0.001f, 0.005f, 0.01f, 0.05f, 0.1f, 0.5f, 1,
                                        2,      5,      10,    25,    50,   100,  200,
                                        500,    1000,   2500,  5000,  10000};
constexpr float kFrameStepPixels = 30;
constexpr float kValueStepPixels = 20;
// Neither scale of a direct zoom falls below this.
constexpr float kSmallestChannelScale = 0.0001f;

// The first step longer than the threshold at `pixelsPerUnit`; the largest when none is.
float ChooseFrameStep(float pixelsPerFrame);
float ChooseValueStep(float pixelsPerValue);

// Where the graph lies in its view's client area: the origin (ox = left + 1, oy = bottom) and
// the client's width and height.
struct ChannelGraphArea {
    int ox = 1;
    int oy = 0;
    int width = 0;
    int height = 0;
};

// The window point of a key stored at frame `frame` (0-based) with `value`. Inline: a dense
// curve maps a few million points a draw.
inline float GraphWindowX(const ViewProjection& mapping, const ChannelGraphArea& area,
                          float frame) {
    return static_cast<float>(area.ox) + (mapping.panX + frame) * mapping.HorizontalScale();
}
inline float GraphWindowY(const ViewProjection& mapping, const ChannelGraphArea& area,
                          float value) {
    return static_cast<float>(area.oy) - (mapping.panY + value) * mapping.VerticalScale();
}

// One labelled tick of a ruler, at a pixel of the view's client area.
struct RulerTick {
    int position = 0;
    std::string label;
};
// The frame ruler: a tick every step from one step before the left edge to one past the right,
// labelled with the 1-based frame number; frame 0 has none.
std::vector<RulerTick> FrameRulerTicks(const ViewProjection& mapping, const ChannelGraphArea& area);
// The value ruler: a tick every step from the bottom edge's step to one past the top, labelled
// "%g" for steps of 1 and more, else with as many decimals as the step needs.
std::vector<RulerTick> ValueRulerTicks(const ViewProjection& mapping, const ChannelGraphArea& area);
// The grid: x of a line at each frame step inside the view, y of each value step.
std::vector<int> GridFrameLines(const ViewProjection& mapping, const ChannelGraphArea& area);
std::vector<int> GridValueLines(const ViewProjection& mapping, const ChannelGraphArea& area);

// A pan drag: the mouse point and pan of its press.
struct GraphPanDrag {
    int startX = 0;
    int startY = 0;
    float startPanX = 0;
    float startPanY = 0;
};
GraphPanDrag BeginGraphPan(const ViewProjection& mapping, int x, int y);
// Moves the pan with the mouse. The pan never shows frames before 1: where it would, it stops,
// and the horizontal drag starts again from that mouse point.
void GraphPanStep(ViewProjection& mapping, GraphPanDrag& drag, int x, int y);

// A direct zoom drag about the origin: its press and the scales then.
struct GraphZoomDrag {
    int startX = 0;
    int startY = 0;
    float startScale = 0;
    float startAspect = 0;
};
GraphZoomDrag BeginGraphZoom(const ViewProjection& mapping, int x, int y);
// Each scale follows the mouse's distance from the origin on its side; a drag that started on
// the origin's other side, or a mouse that crossed it, leaves that scale alone.
void GraphZoomStep(ViewProjection& mapping, const GraphZoomDrag& drag, const ChannelGraphArea& area,
                   int x, int y);
// The rectangle (corners in any order) fills the view, its lower-left corner on the origin;
// false, nothing changed, when it has no width or no height.
bool ZoomGraphToRect(ViewProjection& mapping, const ChannelGraphArea& area, int left, int top,
                     int right, int bottom);
// Fits the visible keys of the items: pan to frame 1, the lowest key 5 % of the value range above
// the bottom, the keys' frames and values spread with a margin. False (unchanged) with fewer than
// two keys; a zero frame range keeps the horizontal scale, a zero value range the aspect. Keys
// whose frame or value is no finite number are left out.
bool FitGraphToKeys(ViewProjection& mapping, const ChannelGraphArea& area,
                    const std::vector<ChannelItem*>& items);
