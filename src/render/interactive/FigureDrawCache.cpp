// Kept drawings of placed models: what each drawing reads, written down as words and compared
// bit for bit, and the device bytes it gave.
#include "render/interactive/FigureDrawCache.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "foundation/KnownCast.h"
#include "model/BoneCache.h"
#include "model/CPModifier.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RenderHost.h"
#include "render/TessellationContext.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/PointReads.h"
#include "render/interactive/ReadsWriter.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Render kinds whose walk draws every object that is not moving in its own pass: whole
// redraws and the still part of a drag.
bool KeepsKind(RenderKind kind) {
    return kind == RenderKind::kWhole || kind == RenderKind::kStill ||
           kind == RenderKind::kWithoutStride || kind == RenderKind::kAwayFromSelection;
}

// The states of a model whose drawings are kept at once.
constexpr std::size_t kRecentModelStates = 4;

// A point as a line drawing reads it: its place, and the tangents and a hook's handles as they
// stand while its base tangents are valid.
void WriteControlPoint(ReadsWriter& out, const ControlPoint& point) {
    WriteControlPointPlace(out, point);
    out.Point(*point.GetInTangentRaw());
    out.Point(*point.GetOutTangentRaw());
    if (point.IsHook()) {
        const auto& hook = static_cast<const HookControlPoint&>(point);
        for (const Vec3* handle : {&hook.pieceStartHandle, &hook.pieceEndHandle,
                                   &hook.tailStartHandle, &hook.tailEndHandle, &hook.handleScratch})
            out.Point(*handle);
    }
}

void WriteBoneCache(ReadsWriter& out, const BoneCache& cache) {
    out.Pointer(&cache);
    out.Word(cache.boneFlags);
    out.Word(static_cast<std::uint32_t>(cache.color));
    for (const Vec3& corner : cache.bounds)
        out.Point(corner);
}

// The first sibling from `object` on that is a bone, as the scene walk steps.
Bone* KeptDrawingBoneFrom(VeskObject* object) {
    for (; object; object = object->GetNextSibling()) {
        if (Bone* bone = KnownCast<Bone>(object))
            return bone;
    }
    return nullptr;
}

bool HasModifierEntries(const CPModifierTable& table) {
    return std::any_of(table.entries, table.entries + table.count,
                       [](const CPModifierEntry* entry) { return entry != nullptr; });
}

// The bones below the figure in the walk's order, each of them a plain bone or segment of the
// figure that is not moving; false at one that is not.
bool WriteFigureBones(ReadsWriter& out, const Figure& figure, Bone* first, Bone*& last) {
    for (Bone* bone = first; bone; bone = KeptDrawingBoneFrom(bone->GetNextSibling())) {
        if ((typeid(*bone) != typeid(Segment) && typeid(*bone) != typeid(Bone)) ||
            bone->owner != &figure || (bone->state & kBoneStateMoving))
            return false;
        const bool drawable = bone->IsDrawable();
        if (drawable)
            last = bone;
        out.Pointer(bone);
        out.Word(drawable);
        out.Matrix(bone->matrix1);
        out.Matrix(bone->matrix3);
        out.Matrix(bone->matrix4);
        out.Matrix(bone->matrix5);
        out.Pointer(bone->definition);
        if (bone->definition)
            WriteBoneCache(out, *bone->definition);
        if (!WriteFigureBones(out, figure, bone->FirstChildBone(), last))
            return false;
    }
    return true;
}

} // namespace

bool FigureDrawCache::BeginWalk(RenderInfo& view, int drawFlag, RenderKind kind) {
    view_ = nullptr;
    queued_.clear();
    kept_.reset();
    if (!KeepsKind(kind) || view.HasFlag(kRenderFinal) || view.HasFlag(kRenderBoundPass) ||
        view.IsShadowPass() || view.IsPolygonOutput() || view.ShowControlPoints() ||
        view.ShowNormals() || !view.renderBuffer) {
        // A walk that clears the view and is not recorded leaves nothing to build on; one that
        // draws over it is recorded as drawn over the last.
        if (kind != RenderKind::kMoving && kind != RenderKind::kNearSelection)
            record_.Forget(view);
        return false;
    }
    std::vector<std::uint32_t> viewReads;
    viewReads.reserve(viewReads_.size());
    ReadsWriter out(viewReads);
    out.Word(static_cast<std::uint32_t>(view.contextSerial));
    out.Word(static_cast<std::uint32_t>(view.contextSerial >> 32));
    out.Pointer(view.renderBuffer);
    out.Word(static_cast<std::uint32_t>(drawFlag));
    out.Word(static_cast<std::uint32_t>(kind));
    out.Word(view.Flags());
    out.Word(static_cast<std::uint32_t>(view.viewMode.GetMode()));
    out.Word(static_cast<std::uint32_t>(view.viewKind));
    out.Word(view.ShowBones());
    out.Matrix(view.worldToView);
    out.Matrix(view.viewToWorld);
    for (float value :
         {view.HorizontalScale(), view.VerticalScale(), view.aspect, view.panX, view.panY,
          view.focalFactor, view.depthUpperBound, view.depthLowerBound, view.depthSpan})
        out.Float(value);
    for (int value :
         {int(view.clipLeft), int(view.clipRight), int(view.clipTop), int(view.clipBottom),
          int(view.windowCenterX), int(view.windowCenterY), view.width, view.height})
        out.Word(static_cast<std::uint32_t>(value));
    const RenderHost& host = GetRenderHost();
    for (SchemeColor item : {SchemeColor::Objects, SchemeColor::Background,
                             SchemeColor::ControlPoints, SchemeColor::SelectedControlPoints})
        out.Color(host.Scheme(item));
    out.Word(static_cast<std::uint32_t>(InteractiveRenderOptions.Subdivisions.load()));
    // A view that reads otherwise than in the last walk starts a new series: no figure kept
    // under another is replayed.
    if (viewReads != viewReads_) {
        viewReads_ = std::move(viewReads);
        ++viewSeries_;
    }
    for (auto& [model, state] : models_) {
        state.current = false;
        state.seen = false;
    }
    for (auto& [figure, kept] : figures_)
        kept.seen = false;
    view_ = &view;
    return true;
}

void FigureDrawCache::BeginSelectionRedraw() {
    if (view_)
        record_.BeginSelectionRedraw(*view_, viewSeries_,
                                     view_->sceneRoot ? view_->sceneRoot->currentObject : nullptr);
}

bool FigureDrawCache::EndWalk(bool complete) {
    if (!view_)
        return true;
    record_.EndObjects();
    RunQueued();
    const bool whole = record_.EndWalk(*view_, complete, viewSeries_);
    kept_.reset();
    // Figures and models this walk did not meet are gone or hidden: what was kept of them
    // would only be found again by chance.
    std::erase_if(figures_, [](const auto& entry) { return !entry.second.seen; });
    std::erase_if(models_, [](const auto& entry) { return !entry.second.seen; });
    view_ = nullptr;
    return whole;
}

std::shared_ptr<const FigureDrawCache::ModelContents>
FigureDrawCache::ModelNow(FigureCache& model) {
    ModelState& state = models_[&model];
    state.seen = true;
    if (state.current)
        return state.contents;
    ModelContents words;
    ReadsWriter out(words);
    out.Pointer(&model);
    ForEachModelPoint(model.splines,
                      [&](const ControlPoint* point) { WriteControlPoint(out, *point); });
    ForEachBoneCache(model.GetFirstChildCache(), [&](BoneCache* cache) {
        WriteBoneCache(out, *cache);
        SegmentCache* segment = cache->AsSegmentCache();
        if (!segment)
            return;
        out.Word(segment->options);
        for (const ListNode* node = segment->controlPoints; node; node = node->next) {
            out.Pointer(node->item);
            if (node->item)
                WriteControlPoint(out, *node->item);
        }
        for (const ListNode* node = segment->borderPoints; node; node = node->next)
            out.Pointer(node->item);
    });
    // A model may go back and forth between a few states (a cache set by one draw, dropped by
    // a bind): each of the last few keeps the drawings made in it.
    auto same = std::find_if(state.recent.begin(), state.recent.end(),
                             [&](const auto& contents) { return *contents == words; });
    if (same == state.recent.end()) {
        if (state.recent.size() == kRecentModelStates)
            state.recent.erase(state.recent.begin());
        state.recent.push_back(std::make_shared<const ModelContents>(std::move(words)));
        same = state.recent.end() - 1;
    }
    state.contents = *same;
    state.current = true;
    return state.contents;
}

void FigureDrawCache::ModelDrawn(const FigureCache* model) {
    if (auto found = models_.find(model); found != models_.end())
        found->second.current = false;
}

bool FigureDrawCache::FigureReads(Figure& figure, std::vector<std::uint32_t>& reads, Bone*& last) {
    FigureCache* definition = figure.GetModel();
    if (!definition || HasModifierEntries(figure.modifierTable))
        return false;
    ReadsWriter out(reads);
    out.Pointer(&figure);
    out.Word(figure.scriptFlags);
    out.Matrix(figure.matrix3);
    out.Matrix(figure.matrix4);
    out.Matrix(figure.matrix5);
    last = &figure;
    return WriteFigureBones(out, figure, figure.FirstChildBone(), last);
}

FigureDrawCache::Visit FigureDrawCache::VisitFigure(Figure& figure, TessellationContext& walk) {
    FigureCache* model = figure.GetModel();
    RenderInfo& view = walk.renderInfo;
    // Only a plain placed model drawn as lines, not edited and with no per-figure deformation
    // is kept; the draw would take the same first steps.
    figure.UpdateShadedFlag();
    if (!view_ || typeid(figure) != typeid(Figure) || (figure.scriptFlags & kScriptCurrent) ||
        (figure.state & kBoneStateMoving) || figure.UsesShadedDrawing(view) ||
        view.HasFlag(kRenderAbort)) {
        ModelDrawn(model);
        return Visit::kDrawn;
    }
    figure.PrepareModelForDrawing();
    reads_.clear();
    Bone* last = nullptr;
    if (!FigureReads(figure, reads_, last)) {
        ModelDrawn(model);
        return Visit::kDrawn;
    }
    Kept& before = figures_[&figure];
    before.seen = true;
    // A figure whose pose, flags or view changed since the last walk is drawn without even
    // comparing its model: one that changes on every redraw (playing an action) would only pay
    // for keeping what is never replayed. It is kept once a walk finds it as the last one did.
    if (before.viewSeries != viewSeries_ || before.reads != reads_) {
        before = Kept::ReadsOnly(reads_, viewSeries_);
        ModelDrawn(model);
        return Visit::kDrawn;
    }
    std::shared_ptr<const ModelContents> contents = ModelNow(*model);
    if (before.drawn && before.model == contents) {
        walk.objectToView = &last->matrix5;
        view.dirtyRect = UnionOf(view.dirtyRect, before.area);
        // A redraw of a rectangle runs only the drawings that reach into it.
        const std::optional<GARect>& redrawing = record_.Redrawing();
        if (!redrawing || before.recorded.opaque ||
            !Intersect(*redrawing, before.recorded.bounds).IsEmpty())
            before.drawing.AppendTo(queued_);
        if (view.sceneRoot && figure.GetParent() == view.sceneRoot)
            record_.AddObject(&figure, view.sceneRoot->currentObject == &figure, before.recorded);
        else
            record_.Unmatched();
        return Visit::kReplayed;
    }
    ModelDrawn(model);
    kept_ = std::make_unique<Kept>();
    kept_->reads = reads_;
    kept_->viewSeries = viewSeries_;
    kept_->model = std::move(contents);
    return Visit::kKeeping;
}

void FigureDrawCache::RunQueued() {
    if (view_ && !queued_.empty())
        RunKeptBatches(*view_, queued_);
    queued_.clear();
}

void FigureDrawCache::KeepDrawn(const DisplayList* list, const WindowRect& area) {
    if (!kept_)
        return;
    if (list && !kept_->drawing.Keep(*list)) {
        kept_.reset();
        return;
    }
    kept_->area = UnionOf(kept_->area, area);
}

void FigureDrawCache::EndKeeping(Figure& figure) {
    if (!kept_)
        return;
    std::unique_ptr<Kept> kept = std::move(kept_);
    std::vector<std::uint32_t> after;
    Bone* last = nullptr;
    // A draw that changed what it read (a cache of the model it filled, a matrix it set) would
    // not be repeated by running its bytes.
    if (view_ && !view_->HasFlag(kRenderAbort) && FigureReads(figure, after, last) &&
        ModelNow(*figure.GetModel()) == kept->model && after == kept->reads) {
        kept->seen = true;
        kept->drawn = true;
        kept->recorded = record_.LastObjectDrawn(&figure);
        figures_[&figure] = std::move(*kept);
    } else {
        // Tried again at the next walk that finds the figure as this one did.
        figures_[&figure] = Kept::ReadsOnly(std::move(kept->reads), viewSeries_);
    }
}

void FigureDrawCache::Drop() {
    kept_.reset();
}
