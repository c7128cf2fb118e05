// The channel graph's mapping, ruler and grid positions, pan, zoom and fit.
#include "editors/ChannelGraph.h"

#include "animation/ChannelItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Entries are tried in table order, so the table has to ascend for the result to be the finest
// step wide enough. The width must be strictly above the threshold; when no entry qualifies, a
// zero or NaN scale included, the last entry is the answer.
template <std::size_t N>
float FirstStepAbove(const float (&steps)[N], float pixelsPerUnit, float threshold) {
    for (float step : steps)
        if (step * pixelsPerUnit > threshold)
            return step;
    return steps[N - 1];
}

// Whole steps from `first` (a step index) while the step lies before `end`, at most as many as
// the view has pixels and a few more: a float frame counted up at a large pan never reached the
// edge, and a scale far below every step would ask for millions.
struct StepRun {
    double first = 0;
    long count = 0;
};

// Counts the indices from `first` whose step lies strictly before `end`: with first 2, step 10 and
// end 35, ceil(3.5 - 2) gives 2, the steps 20 and 30. An end of 40 gives the same two, as a step
// exactly on the end is left out. A non-finite bound, or a step that is zero, negative or NaN,
// yields an empty run.
StepRun StepsBetween(double first, double end, double step, int pixels) {
    StepRun run;
    if (!std::isfinite(first) || !std::isfinite(end) || !(step > 0))
        return run;
    run.first = first;
    const double span = std::ceil(end / step - first);
    if (!(span > 0))
        return run;
    // The limit is applied while the span is still a double, since converting a huge or infinite
    // span to long would be undefined.
    run.count = static_cast<long>(std::min(span, static_cast<double>(std::max(pixels, 0) + 3)));
    return run;
}

// A window coordinate truncated as the drawing truncates it; far outside the view it is held at
// a bound that still lies outside.
int TruncatedPixel(double position) {
    constexpr double kFarOutside = 1 << 24;
    // std::clamp would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(position))
        return static_cast<int>(kFarOutside);
    return static_cast<int>(std::clamp(position, -kFarOutside, kFarOutside));
}

// The frame must have passed FitsInt, as the cast is undefined beyond int's range.
std::string FrameLabel(double frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(frame));
    return text;
}

std::string ValueLabel(double value, float step) {
    char text[64];
    if (step >= 1) {
        std::snprintf(text, sizeof text, "%g", value);
    } else {
        // The precision comes from the single-precision step: 0.01 needs three decimals then.
        const int decimals = static_cast<int>(std::ceil(-std::log10(static_cast<double>(step))));
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    }
    return text;
}

// False for NaN too, because the comparison fails.
bool FitsInt(double value) {
    return std::fabs(value) < 2e9;
}

} // namespace

float ChooseFrameStep(float pixelsPerFrame) {
    return FirstStepAbove(kFrameSteps, pixelsPerFrame, kFrameStepPixels);
}

float ChooseValueStep(float pixelsPerValue) {
    return FirstStepAbove(kValueSteps, pixelsPerValue, kValueStepPixels);
}

// Frame t lies at (panX + t - 1) * scale from the area's left edge, so with no pan frame 1 is at
// the edge. The run starts at the step at or before the edge and goes one step further than the
// right one: with panX -10 and step 5 the view begins at frame 11 and the first tick is 10.
std::vector<RulerTick> FrameRulerTicks(const ViewProjection& mapping,
                                       const ChannelGraphArea& area) {
    std::vector<RulerTick> ticks;
    const double sx = mapping.HorizontalScale();
    const double px = mapping.panX;
    const double t0 = 1 - px;
    const double t1 = t0 + area.width / sx;
    const double step = ChooseFrameStep(mapping.HorizontalScale());
    const double first = std::floor(t0 / step);
    if (!(first * step < t1))
        return ticks;
    const StepRun run = StepsBetween(first, t1 + step, step, area.width);
    for (long index = 0; index < run.count; ++index) {
        const double t = (run.first + static_cast<double>(index)) * step;
        // Frame 0 gets no tick, though GridFrameLines does give it a line.
        if (t == 0 || !FitsInt(t))
            continue;
        ticks.push_back({TruncatedPixel((px + t - 1) * sx + area.ox), FrameLabel(t)});
    }
    return ticks;
}

// Window y grows downwards, so positions are subtracted from area.oy, where the value -panY lies.
// As on the frame ruler, the run begins at or before the low edge and may pass the high one.
std::vector<RulerTick> ValueRulerTicks(const ViewProjection& mapping,
                                       const ChannelGraphArea& area) {
    std::vector<RulerTick> ticks;
    const double sy = mapping.VerticalScale();
    const double py = mapping.panY;
    const double low = -py;
    const double high = low + area.height / sy;
    const float step = ChooseValueStep(mapping.VerticalScale());
    const double first = std::floor(low / step);
    if (first * step > high)
        return ticks;
    const StepRun run = StepsBetween(first, high + step, step, area.height);
    for (long index = 0; index < run.count; ++index) {
        // Counted in whole steps, so the origin's label is 0, never -0.
        const double v = (run.first + static_cast<double>(index)) * step;
        ticks.push_back({TruncatedPixel(area.oy - (v + py) * sy), ValueLabel(v, step)});
    }
    return ticks;
}

// Rounds the first step up where the ruler rounds down, so no line starts left of the view. With
// panX -10, scale 4, width 100 and step 10 the view spans frames 11 to 36, and the lines are
// frames 20 and 30, at 36 and 76 pixels from area.ox.
std::vector<int> GridFrameLines(const ViewProjection& mapping, const ChannelGraphArea& area) {
    std::vector<int> lines;
    const double sx = mapping.HorizontalScale();
    const double px = mapping.panX;
    const double t0 = 1 - px;
    const double t1 = t0 + area.width / sx;
    const double step = ChooseFrameStep(mapping.HorizontalScale());
    const StepRun run = StepsBetween(std::ceil(t0 / step), t1, step, area.width);
    for (long index = 0; index < run.count; ++index) {
        const double t = (run.first + static_cast<double>(index)) * step;
        lines.push_back(TruncatedPixel((px + t - 1) * sx + area.ox));
    }
    return lines;
}

std::vector<int> GridValueLines(const ViewProjection& mapping, const ChannelGraphArea& area) {
    std::vector<int> lines;
    const double sy = mapping.VerticalScale();
    const double py = mapping.panY;
    const double low = -py;
    const double high = low + area.height / sy;
    const double step = ChooseValueStep(mapping.VerticalScale());
    const StepRun run = StepsBetween(std::ceil(low / step), high, step, area.height);
    for (long index = 0; index < run.count; ++index) {
        const double v = (run.first + static_cast<double>(index)) * step;
        lines.push_back(TruncatedPixel(area.oy - (py + v) * sy));
    }
    return lines;
}

GraphPanDrag BeginGraphPan(const ViewProjection& mapping, int x, int y) {
    return {x, y, mapping.panX, mapping.panY};
}

// The pan is computed from the drag's start and the total movement, so rounding doesn't build up
// from step to step.
void GraphPanStep(ViewProjection& mapping, GraphPanDrag& drag, int x, int y) {
    mapping.panX = drag.startPanX + static_cast<float>(x - drag.startX) / mapping.HorizontalScale();
    // The pan stops at 0, with frame 1 at the left edge, and the drag restarts from here. At scale
    // 10, a drag from x 100 with pan -2 to x 150 would give 3 and is held at 0; moving back to 140
    // then gives -1 at once instead of first undoing the excess.
    if (mapping.panX > 0) {
        mapping.panX = 0;
        drag.startPanX = 0;
        drag.startX = x;
    }
    mapping.panY = drag.startPanY + static_cast<float>(drag.startY - y) / mapping.VerticalScale();
}

GraphZoomDrag BeginGraphZoom(const ViewProjection& mapping, int x, int y) {
    return {x, y, mapping.HorizontalScale(), mapping.aspect};
}

// Each scale grows with the pointer's distance from the area's origin relative to the distance at
// the start: from 100 pixels to 200 doubles it. An axis is left alone unless both positions lie on
// the view's side of the origin, which also keeps the divisor from being zero.
void GraphZoomStep(ViewProjection& mapping, const GraphZoomDrag& drag, const ChannelGraphArea& area,
                   int x, int y) {
    float scale = mapping.HorizontalScale();
    if (drag.startX > area.ox && x > area.ox)
        scale = std::max(drag.startScale * static_cast<float>(x - area.ox) /
                             static_cast<float>(drag.startX - area.ox),
                         kSmallestChannelScale);
    // Multiplying by startScale / scale takes the horizontal change back out, so aspect times
    // scale follows the vertical movement alone, above the lower bound.
    if (drag.startY < area.oy && y < area.oy)
        mapping.aspect =
            std::max(drag.startAspect * static_cast<float>(y - area.oy) /
                         static_cast<float>(drag.startY - area.oy) * drag.startScale / scale,
                     kSmallestChannelScale);
    mapping.SetScale(scale);
}

bool ZoomGraphToRect(ViewProjection& mapping, const ChannelGraphArea& area, int left, int top,
                     int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int w = right - left, h = bottom - top;
    // A rectangle without width or height would divide by zero below; the mapping is still
    // untouched here.
    if (w == 0 || h == 0)
        return false;
    // Both pans must be moved before SetScale, because the rectangle's pixels were measured at the
    // old scales. Its left and bottom edges land on the area's origin.
    mapping.panX += static_cast<float>(area.ox - left) / mapping.HorizontalScale();
    mapping.panY += static_cast<float>(bottom - area.oy) / mapping.VerticalScale();
    const float startScale = mapping.HorizontalScale();
    const float scale = startScale * static_cast<float>(area.width) / static_cast<float>(w);
    // With an area of 400 by 300 and a rectangle of 100 by 150, the scale grows 4 times and the
    // aspect becomes 2 / 4 of what it was, so aspect times scale doubles.
    mapping.aspect = mapping.aspect * static_cast<float>(area.height) / static_cast<float>(h) *
                     startScale / scale;
    mapping.SetScale(scale);
    return true;
}

bool FitGraphToKeys(ViewProjection& mapping, const ChannelGraphArea& area,
                    const std::vector<ChannelItem*>& items) {
    float lowFrame = std::numeric_limits<float>::max(), highFrame = -lowFrame;
    float lowValue = lowFrame, highValue = -lowFrame;
    long keys = 0;
    for (const ChannelItem* item : items) {
        if (!item || !item->IsVisible())
            continue;
        for (const ChannelKey* key = item->firstKey; key; key = key->next) {
            if (!std::isfinite(key->frame) || !std::isfinite(key->value))
                continue;
            lowFrame = std::min(lowFrame, key->frame);
            highFrame = std::max(highFrame, key->frame);
            lowValue = std::min(lowValue, key->value);
            highValue = std::max(highValue, key->value);
            ++keys;
        }
    }
    // With fewer than two finite keys on visible items there is no extent to fit, and the mapping
    // stays as it was.
    if (keys < 2)
        return false;
    mapping.panX = 0;
    const float range = highValue - lowValue;
    // Leaves 5% of the range below the lowest key; the 1.1 divisor further down leaves as much
    // above the highest. Values 0 to 10 give panY 0.5 and a view from -0.5 to 10.5.
    mapping.panY = -(lowValue - 0.05f * range);
    const float frames = highFrame - lowFrame;
    float scale = mapping.HorizontalScale();
    // Keys all on one frame, or so far apart that the difference overflows, keep the present
    // scale.
    if (frames != 0 && std::isfinite(frames))
        scale = static_cast<float>(area.width) / frames / 1.05f;
    // Divides by the new scale, so it has to follow the frame fit. Equal values keep the old
    // aspect.
    if (range != 0 && std::isfinite(range))
        mapping.aspect = static_cast<float>(area.height) / range / 1.1f / scale;
    mapping.SetScale(scale);
    return true;
}
