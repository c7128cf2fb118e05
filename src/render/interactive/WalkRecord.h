// What each placed object of an interactive view's last whole walk drew, as the view's display
// buffer recorded it (where, and a digest of what), and what the buffer was drawn with since.
// A change of the current object then redraws only the rectangle over what the old and the new
// current object drew and whatever was drawn over the walk since; the walk that redraws it
// checks that every other object drew just as before, or the view is drawn whole after all.
#pragma once

#include "display/D3DGABuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class RenderInfo;

class WalkRecord {
public:
    using Drawn = D3DGABuffer::DrawnRecord;

    // Before the clear of a change of the current object: the rectangle to redraw, set as the
    // buffer's clip, or none (no clip) when the view is to be drawn whole. Takes what the buffer
    // was drawn with since the last walk.
    // `viewSeries` tells the view's reads apart (see FigureDrawCache): under other ones every
    // object draws otherwise. `current` is the current object now (null: none).
    std::optional<GARect> BeginSelectionRedraw(RenderInfo& view, std::uint64_t viewSeries,
                                               const void* current);
    // The whole walk's clear is done: what the buffer is drawn with from here on is the walk's.
    void Cleared(RenderInfo& view);
    // The placed objects' walk begins: what was drawn since the clear is the walk's first item.
    void BeginObjects();
    // Around a placed object drawn in the walk, with whatever is drawn below it.
    void BeginObject();
    void EndObject(const void* object, bool current);
    // A placed object whose drawing runs from what it drew before.
    void AddObject(const void* object, bool current, const Drawn& drawn);
    // The walk drew something that its items do not stand for.
    void Unmatched() { matched_ = false; }
    // What the last object's item holds.
    Drawn LastObjectDrawn(const void* object) const;
    // The placed objects are walked; what is drawn after (the drawings still queued) belongs to
    // their items.
    void EndObjects();
    // The walk ended, complete or not. False when it redrew a rectangle and something outside
    // it drew otherwise than in the last walk: the view must then be drawn whole. The clip is
    // gone either way.
    bool EndWalk(RenderInfo& view, bool complete, std::uint64_t viewSeries);
    // The last walk is not to be built on, and the view's buffer no longer records.
    void Forget(RenderInfo& view);
    // The rectangle being redrawn, if any.
    const std::optional<GARect>& Redrawing() const { return redrawing_; }
    // How many changes of the current object were redrawn as a rectangle.
    std::size_t RectangleRedraws() const { return rectangleRedraws_; }
    // The rectangle that the last walk redrew for a change of the current object, once: none
    // when the last walk drew the view whole, or after it was taken.
    std::optional<GARect> TakeRedrawn();

private:
    struct Item {
        const void* object;
        bool current;
        Drawn drawn;
        bool operator==(const Item&) const = default;
    };
    // What decides where the view's clear reaches and what it clears to.
    using ClearKey = std::array<int, 10>;
    static ClearKey ClearKeyOf(const RenderInfo& view);
    bool SameOutside(const Drawn& before, const Drawn& now) const;

    std::vector<Item> items_, lastItems_;
    Drawn first_, lastFirst_;
    ClearKey clearKey_{}, lastClearKey_{};
    D3DGABuffer* buffer_ = nullptr;
    D3DGABuffer* lastBuffer_ = nullptr;
    std::uint64_t lastViewSeries_ = 0;
    bool lastValid_ = false;
    std::size_t rectangleRedraws_ = 0;
    bool matched_ = true;
    std::optional<GARect> redrawing_;
    std::optional<GARect> redrawn_;
};
