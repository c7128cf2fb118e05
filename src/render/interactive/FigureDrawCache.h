// Placed models of an interactive view kept as the device bytes their lines gave, with every
// value their drawing read: a redraw in which none of those changed runs the bytes again instead
// of evaluating the model and filling its lists anew. Kept are the wireframe drawings of placed
// models that are not being edited, not moving and not deformed per figure; everything else is
// drawn as before.
#pragma once

#include "display/KeptDrawing.h"
#include "render/RenderInfo.h"
#include "render/interactive/WalkRecord.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class Bone;
class DisplayList;
class Figure;
class FigureCache;
class TessellationContext;

class FigureDrawCache {
public:
    // A walk of the view's objects begins; true when its figures can be kept or replayed in it:
    // an interactive line drawing of a whole or still redraw, outside the modes that show
    // control points.
    bool BeginWalk(RenderInfo& view, int drawFlag, RenderKind kind);
    // Runs the replayed drawing not yet run and forgets the figures the walk did not meet.
    // False when the walk redrew a rectangle for a change of the current object and found
    // that something outside it drew otherwise: the view must be drawn whole.
    bool EndWalk(bool complete);
    // What the walks drew, object by object.
    WalkRecord& Record() { return record_; }
    const WalkRecord& Record() const { return record_; }
    // Before the clear of a walk for a change of the current object (see WalkRecord).
    void BeginSelectionRedraw();

    enum class Visit {
        // Drawn as before.
        kDrawn,
        // Drawn, and kept as it is drawn until EndKeeping (or Drop).
        kKeeping,
        // Nothing its drawing reads changed since it was kept: the drawing is queued, and the
        // walk passes over the figure and its bones.
        kReplayed
    };
    // At a figure the walk is about to draw.
    Visit VisitFigure(Figure& figure, TessellationContext& walk);
    // Runs the queued drawing: before anything else is drawn, so that the order stays.
    void RunQueued();
    bool Keeping() const { return kept_ != nullptr; }
    // What one draw of a bone of the kept figure gave: its list (null when it made none) and
    // the area by which it widened the view's dirty rectangle.
    void KeepDrawn(const DisplayList* list, const WindowRect& area);
    // The figure and its bones are drawn: the drawing is kept when the draw changed nothing it
    // read.
    void EndKeeping(Figure& figure);
    void Drop();
    // How many figures' drawings are kept.
    std::size_t KeptCount() const {
        return static_cast<std::size_t>(
            std::count_if(figures_.begin(), figures_.end(),
                          [](const auto& entry) { return entry.second.drawn; }));
    }

private:
    // The exact contents of a model that its figures' lines are drawn from.
    using ModelContents = std::vector<std::uint32_t>;
    struct ModelState {
        std::shared_ptr<const ModelContents> contents;
        // The last states it was met in, oldest first; `contents` is one of them.
        std::vector<std::shared_ptr<const ModelContents>> recent;
        // Compared with the model in this walk since anything could have changed it.
        bool current = false;
        bool seen = false;
    };
    struct Kept {
        // What the figure's drawing read besides its model, and the series of view reads then.
        std::vector<std::uint32_t> reads;
        std::uint64_t viewSeries = 0;
        std::shared_ptr<const ModelContents> model;
        KeptDrawing drawing;
        WindowRect area = kEmptyDirtyRect;
        bool seen = false;
        // The drawing is kept; otherwise only what the last walk read.
        bool drawn = false;
        // What its drawing drew into the buffer, as the buffer recorded it.
        WalkRecord::Drawn recorded;

        // Only what a walk that met the figure read, under `series`: no drawing is kept.
        static Kept ReadsOnly(std::vector<std::uint32_t> reads, std::uint64_t series) {
            Kept kept;
            kept.reads = std::move(reads);
            kept.viewSeries = series;
            kept.seen = true;
            return kept;
        }
    };

    // The model's contents as they are now: the last ones taken while they did not change.
    std::shared_ptr<const ModelContents> ModelNow(FigureCache& model);
    // Whatever draws the model's figures may change it: it is compared again before the next
    // replay.
    void ModelDrawn(const FigureCache* model);
    // Appends what the figure's drawing reads besides its model; false when it is not kept.
    // `last` is its last bone in walk order.
    bool FigureReads(Figure& figure, std::vector<std::uint32_t>& reads, Bone*& last);

    RenderInfo* view_ = nullptr;
    // What the view's drawing reads, and how many times that changed from one walk to the next.
    std::vector<std::uint32_t> viewReads_;
    std::uint64_t viewSeries_ = 1;
    // What the figure met last reads.
    std::vector<std::uint32_t> reads_;
    std::unordered_map<const FigureCache*, ModelState> models_;
    std::unordered_map<const Figure*, Kept> figures_;
    std::vector<ExecuteData> queued_;
    // What the figure being kept gave so far.
    std::unique_ptr<Kept> kept_;
    WalkRecord record_;
};
