// The lines of one display list of the channel view, composed before they reach the device. A
// dense curve paints the pixels of a column many times over (the segments and key markers of
// several keys to a pixel); the composer works out which line the device would leave on each
// pixel and hands the list only those pixels, as vertical lines that never overlap: the same
// picture from a fraction of the lines.
//
// The picture follows what the device does with a list of lines:
// - each line is clipped to the render context's clip rectangle, then covers the pixels its
//   snapped ends round to and, in between, one pixel per step along its longer axis, the other
//   coordinate rounded half up (display/Rasterizer.h);
// - each node of the list takes half its vertex capacity in lines, and the list runs its newest
//   node first, so an earlier node's lines end up over a later one's.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class DisplayList;
class GAObjectRef;
class RenderInfo;

class ChannelLineComposer {
public:
    // For a list on `context` whose nodes hold `nodeCapacity` vertices.
    ChannelLineComposer(const RenderInfo& context, int nodeCapacity);

    // The pixel column or row a window coordinate is drawn in: the device snaps to 1/16 of a
    // pixel, rounding half up, and pixel i covers i - 0.5 to i + 0.5.
    static int DevicePixel(float coordinate) {
        return static_cast<int>(std::floor(std::floor(coordinate * 16.0f + 0.5f) / 16.0f + 0.5f));
    }

    // A line as the list draws it. Both ends are finite numbers.
    void AddLine(float x0, float y0, float x1, float y1, const GAObjectRef& colour);
    // `lines` lines joined end to end, all inside the clip rectangle and in one pixel column,
    // whose ends reach from row `top` to row `bottom` there: they cover every row in between.
    // False, nothing taken, when they would not all fall in the same node of the list; add them
    // one by one then.
    bool AddColumnChain(int column, int top, int bottom, int lines, const GAObjectRef& colour);
    // The list's key marker of lines (`size` 0 to 2): one from `size` above to `size` below the
    // point in each column from `size` left to `size` right of it.
    void AddMarker(float x, float y, int size, const GAObjectRef& colour);
    // Room for the rows of `lines` lines before they come.
    void Reserve(std::size_t lines) { spans_.reserve(lines); }

    // Works out the picture in two layers of lines that never overlap within a layer: each
    // stretch of painted rows of a column is one line of its commonest colour, in the lower
    // layer, below the runs of the others, in the upper one. False, nothing kept, when a line
    // left the clip rectangle where the composer cannot follow it (the clipping of a line from
    // far outside may round a pixel past the edge): the caller draws the lines themselves then.
    // Any thread may compose, one composer on one thread at a time.
    bool Compose();
    // The composed layers at `depth`: the lower one into `under`, the upper one into `over`, a
    // list run after `under`.
    void DrawUnderInto(DisplayList& under, float depth);
    void DrawOverInto(DisplayList& over, float depth);

private:
    // Rows `top` to `bottom` of a column, in the index of a colour.
    struct Span {
        std::int32_t column;
        std::int32_t top;
        std::int32_t bottom;
        std::uint32_t colour;
    };
    // Counts a line into the list's nodes.
    void StartLine();
    // Counts `lines` lines into the node in use; false, nothing counted, when they do not fit.
    bool ReserveLines(int lines);
    bool InsideClip(float x, float y) const;
    void AddSpan(std::int64_t column, std::int64_t top, std::int64_t bottom, std::uint32_t colour);
    std::uint32_t ColourIndex(const GAObjectRef& colour);
    // The lines of the painted rows `top` to `bottom` of a column of the canvas.
    void ComposeColumn(int slot, const std::uint8_t* pixels, int top, int bottom);
    void DrawColumnLine(DisplayList& list, float x, int top, int bottom, std::uint8_t colour,
                        float depth);

    // Rows of one colour in a column.
    struct Run {
        int top;
        int bottom;
        std::uint8_t colour;
    };

    const RenderInfo& context_;
    int left_, top_, width_, height_; // the clip rectangle
    int linesPerNode_;
    int linesInNode_ = 0;
    bool lost_ = false;
    std::vector<Span> spans_;
    // Where each node's spans begin.
    std::vector<std::size_t> nodeStarts_{0};
    std::vector<const GAObjectRef*> colours_; // by index - 1
    std::vector<Run> runs_;
    std::vector<Span> underLines_; // rows in the canvas
    std::vector<Span> overLines_;
    std::vector<int> runCounts_;
};
