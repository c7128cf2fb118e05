// The record of an interactive view's walks, and the rectangle a change of the current object
// redraws.
#include "render/interactive/WalkRecord.h"

#include "render/RenderInfo.h"

#include <cstdint>

namespace {

D3DGABuffer* WalkBufferOf(RenderInfo& view) {
    return dynamic_cast<D3DGABuffer*>(view.renderBuffer);
}

// A rectangle over more than 1 / kLargestRedrawShare of the view is not tried: the view is
// drawn whole, which saves the checks of a walk that would redraw most of it anyway.
constexpr std::int64_t kLargestRedrawShare = 2;

} // namespace

WalkRecord::ClearKey WalkRecord::ClearKeyOf(const RenderInfo& view) {
    return {view.presentedRect.left,
            view.presentedRect.right,
            view.presentedRect.top,
            view.presentedRect.bottom,
            view.clipLeft,
            view.clipRight,
            view.clipTop,
            view.clipBottom,
            view.width,
            view.height};
}

std::optional<GARect> WalkRecord::BeginSelectionRedraw(RenderInfo& view, std::uint64_t viewSeries,
                                                       const void* current) {
    redrawing_.reset();
    redrawn_.reset();
    D3DGABuffer* buffer = WalkBufferOf(view);
    if (!buffer)
        return std::nullopt;
    const bool recorded = buffer->Recording();
    const Drawn since = buffer->TakeRecord();
    if (!lastValid_ || !recorded || since.opaque || lastFirst_.opaque || buffer != lastBuffer_ ||
        viewSeries != lastViewSeries_ || ClearKeyOf(view) != lastClearKey_)
        return std::nullopt;
    // What the old and the new current object drew, and what was drawn over the walk since.
    GARect area = since.bounds;
    for (const Item& item : lastItems_) {
        // A drawing the record cannot tell would not be found the same.
        if (item.drawn.opaque)
            return std::nullopt;
        if (item.current || item.object == current)
            area = UnionOf(area, item.drawn.bounds);
    }
    area = Intersect(area, {0, 0, buffer->Width(), buffer->Height()});
    if (area.IsEmpty())
        area = {0, 0, 0, 0};
    if (std::int64_t{area.Width()} * area.Height() * kLargestRedrawShare >
        std::int64_t{buffer->Width()} * buffer->Height())
        return std::nullopt;
    // The whole view's clear asked for before the redraw gives way to the rectangle's.
    if (!buffer->DropPendingClear(view))
        return std::nullopt;
    redrawing_ = area;
    buffer->SetClip(area);
    return redrawing_;
}

void WalkRecord::Forget(RenderInfo& view) {
    lastValid_ = false;
    redrawn_.reset();
    if (D3DGABuffer* buffer = WalkBufferOf(view))
        buffer->StopRecording();
}

void WalkRecord::Cleared(RenderInfo& view) {
    D3DGABuffer* buffer = WalkBufferOf(view);
    items_.clear();
    matched_ = buffer != nullptr;
    buffer_ = buffer;
    clearKey_ = ClearKeyOf(view);
    first_ = Drawn();
    if (!buffer)
        return;
    // Only a choreography's views change their current object by a pick.
    if (view.GetDocumentKind() != kDocumentChoreography) {
        matched_ = false;
        buffer->StopRecording();
        return;
    }
    if (!buffer->Recording())
        buffer->StartRecording();
    // The clear is the walk's ground, not one of its drawings.
    buffer->Settle();
    buffer->TakeRecord();
}

void WalkRecord::BeginObjects() {
    if (D3DGABuffer* buffer = buffer_)
        first_ = buffer->TakeRecord();
}

void WalkRecord::BeginObject() {
    if (D3DGABuffer* buffer = buffer_)
        buffer->TakeRecord();
}

void WalkRecord::EndObject(const void* object, bool current) {
    if (D3DGABuffer* buffer = buffer_)
        items_.push_back({object, current, buffer->TakeRecord()});
}

void WalkRecord::AddObject(const void* object, bool current, const Drawn& drawn) {
    items_.push_back({object, current, drawn});
}

void WalkRecord::EndObjects() {
    // Nothing the walk drew may be left out of its items.
    if (buffer_) {
        const Drawn left = buffer_->TakeRecord();
        if (left.opaque || !left.bounds.IsEmpty())
            matched_ = false;
    }
}

WalkRecord::Drawn WalkRecord::LastObjectDrawn(const void* object) const {
    if (!items_.empty() && items_.back().object == object)
        return items_.back().drawn;
    Drawn unknown;
    unknown.opaque = true;
    return unknown;
}

std::optional<GARect> WalkRecord::TakeRedrawn() {
    std::optional<GARect> redrawn;
    redrawn.swap(redrawn_);
    return redrawn;
}

bool WalkRecord::SameOutside(const Drawn& before, const Drawn& now) const {
    // What the record cannot tell is never the same.
    if (before.opaque || now.opaque)
        return false;
    auto inside = [&](const GARect& bounds) {
        return bounds.IsEmpty() || redrawing_->Contains(bounds);
    };
    return before == now || (inside(before.bounds) && inside(now.bounds));
}

bool WalkRecord::EndWalk(RenderInfo& view, bool complete, std::uint64_t viewSeries) {
    D3DGABuffer* buffer = WalkBufferOf(view);
    const bool valid = complete && matched_ && buffer && buffer == buffer_;
    bool whole = true;
    redrawn_.reset();
    if (redrawing_) {
        whole = valid && items_.size() == lastItems_.size() && SameOutside(lastFirst_, first_);
        for (std::size_t i = 0; whole && i < items_.size(); ++i)
            whole = items_[i].object == lastItems_[i].object &&
                    SameOutside(lastItems_[i].drawn, items_[i].drawn);
        if (buffer)
            buffer->ClearClip();
        if (whole)
            redrawn_ = redrawing_;
        redrawing_.reset();
        rectangleRedraws_ += whole;
    }
    lastValid_ = valid && whole;
    if (lastValid_) {
        lastItems_.swap(items_);
        lastFirst_ = first_;
        lastClearKey_ = clearKey_;
        lastViewSeries_ = viewSeries;
        lastBuffer_ = buffer_;
        // From here on the buffer records what is drawn over the walk.
        buffer->TakeRecord();
    }
    items_.clear();
    return whole;
}
