// What a channel view draws: its grid, and each item's curve with its key markers, through
// display lists into the view's buffer in window coordinates (editors/ChannelGraph.h's mapping).
// Segments follow each key's interpolation; a repeating item's curve is drawn again, in the copy
// colour, every key span to the right.
#pragma once

#include "display/GAObjectRef.h"
#include "editors/ChannelGraph.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ChannelItem;
class ChannelLineComposer;
class DisplayList;
class RenderInfo;
struct ChannelKey;

// Bit of the draw flags: every colour becomes the background (erasing).
constexpr int kChannelDrawErase = 0x2;
// The plain pass and the current item's pass.
constexpr int kChannelDrawPlain = 1;
constexpr int kChannelDrawCurrent = 32;
// Bit of a key's flags: selected in the channel editor.
constexpr std::uint32_t kChannelKeySelected = 0x40;

// What the last draws left of each item's key tangents, kept by a view from draw to draw: a draw
// brings up to date only the keys whose frame, value, smooth flag or bias, or a neighbour's
// frame or value, changed since, or whose tangents were set to something else meanwhile; the
// others keep the tangents the draw would give them again. Keys are compared by address and
// never read through a remembered one.
class ChannelTangentMemory {
public:
    struct KeyRecord {
        const ChannelKey* key = nullptr;
        std::uint32_t frame = 0, value = 0; // the bits of the floats
        std::uint32_t smooth = 0;
        std::uint32_t parameters[4] = {};
        Vec2 nextTangent{0, 0}, previousTangent{0, 0};
    };
    using ItemRecords = std::vector<KeyRecord>;

    // The records of the item, empty at first. Taken on the thread that owns the memory; an
    // item's records are then used by one thread at a time.
    ItemRecords& Of(const ChannelItem& item) { return items_[&item]; }
    // Forgets every item not among these.
    void KeepOnly(const std::vector<ChannelItem*>& items);

private:
    std::unordered_map<const ChannelItem*, ItemRecords> items_;
};

class ChannelCurvePainter {
public:
    // Draws into the context's buffer over the area; `currentItem` (may be null) is the one the
    // document edits, drawn in the current-item colours.
    ChannelCurvePainter(RenderInfo& context, const ChannelGraphArea& area,
                        const ChannelItem* currentItem);

    // Tangents are brought up to date through the memory (not owned, may be null: every key's).
    void RememberTangentsIn(ChannelTangentMemory* memory) { tangentMemory_ = memory; }

    // Grid lines at every frame and value step, in the scheme's Grid colour.
    void DrawGrid();
    // The item's segments and key markers, or without keys a line at its default value across
    // the view. Tangents are brought up to date first. With markers drawn as lines the picture
    // is composed first (editors/ChannelLineComposer.h) and the device gets only what shows.
    void DrawItem(ChannelItem& item, int flags);
    // The items in order, each with its flags, as DrawItem draws them one by one; their pictures
    // are composed on the device's drawing threads first. The painter's thread draws.
    void DrawItems(const std::vector<ChannelItem*>& items, const std::vector<int>& flags);

private:
    struct Colours {
        const GAObjectRef* main;
        const GAObjectRef* copy;
    };
    Colours SegmentColours(const ChannelItem* item, int flags) const;
    // Markers of the scheme's size are drawn as lines, so the pictures can be composed.
    bool ComposesLines() const;
    // The vertex capacity of the channel view's list nodes.
    int ListCapacity();
    // The item's shapes composed; false when the composer cannot follow them.
    bool ComposeItem(ChannelItem& item, int flags, ChannelLineComposer& composer,
                     ChannelTangentMemory::ItemRecords* records);
    ChannelTangentMemory::ItemRecords* RecordsOf(const ChannelItem& item);
    // The composed picture drawn, or, when there is none, the item's shapes line by line.
    void DrawComposedItem(ChannelItem& item, int flags, ChannelLineComposer& composer,
                          bool composed);
    void DrawItemLines(ChannelItem& item, int flags);
    // The segments and markers of DrawItem, into the list or, while one is set, the composer
    // (the list may be null then).
    void DrawItemShapes(DisplayList* list, ChannelItem& item, int flags);
    void RefreshItemTangents(ChannelItem& item);
    // The segment from the key to the next one (the last key: a flat line to the right edge)
    // with the repetitions of a repeating item.
    void DrawSegments(DisplayList* list, ChannelKey& key, int flags);
    void Line(DisplayList* list, float x0, float y0, float x1, float y1, const GAObjectRef& colour);
    void Mark(DisplayList* list, const Vec3& point, const GAObjectRef& colour);
    bool InsideClip(float x, float y) const;
    // One pass of the segment shifted right by `shift` pixels; answers the x of its last point.
    double DrawSegmentPass(DisplayList* list, const ChannelKey& key, const ChannelKey& next,
                           double shift, const GAObjectRef& colour);
    // A spline pass whose points all fall in one pixel column inside the clip rectangle, given to
    // the composer as the rows between its lowest and highest point; false when it is not.
    bool ComposeSplineInOneColumn(const ChannelKey& key, float x0, float y0, float x1, float y1,
                                  double shift, const GAObjectRef& colour);

    RenderInfo& context_;
    ChannelLineComposer* composer_ = nullptr;
    ChannelTangentMemory* tangentMemory_ = nullptr;
    // The item's records while it is drawn with the memory.
    ChannelTangentMemory::ItemRecords* itemRecords_ = nullptr;
    ChannelGraphArea area_;
    const ChannelItem* currentItem_;
    int left_, right_;
    int markerSize_;
    GAObjectRef background_, grid_, controlPoints_, selected_, objects_, half_, quarter_;
};
