// A placed model's draw: its patches handed one by one to the tessellator, numbered alike in
// the visibility and shadow passes, only the visible ones in the shading pass, and chosen by
// draw modes and the render kind in interactive views.
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/final/PatchPass.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

bool HasHiddenCorner(const Patch& patch) {
    for (const ControlPoint* corner : patch.corners) {
        if (corner->flags & CP_HIDDEN)
            return true;
    }
    return false;
}

bool IsBoundTo(const FigureCache& model, Figure& figure) {
    if (model.boundInstance != &figure)
        return false;
    const Segment* segment = figure.GetFirstSegment();
    const SegmentCache* definition =
        segment && segment->definition ? segment->definition->AsSegmentCache() : nullptr;
    return !definition || definition->previousPositions == figure.previousPositions;
}

// The screen generations of the figure's segments, in tree order: the control points' screen
// caches stay as they are while these do.
std::vector<std::uint32_t> ScreenGenerationsOf(Figure& figure) {
    std::vector<std::uint32_t> generations;
    ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
        const SegmentCache* segment =
            bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        if (segment)
            generations.push_back(segment->screenGeneration);
    });
    return generations;
}

} // namespace

bool Figure::UsesShadedDrawing(const RenderInfo& context) const {
    if (context.HasFlag(kRenderShaded))
        return true;
    if (context.HasFlag(kRenderWireframe))
        return false;
    if (scriptFlags & kScriptOverridesDrawing)
        return (scriptFlags & kScriptShaded) != 0;
    return (figureState & kFigureShaded) != 0;
}

void Figure::DrawControlPointsQuick(RenderInfo& context) {
    FigureCache* model = GetModel();
    GADriver* driver = GetGADriver();
    if (!model || !driver)
        return;
    const RenderHost& host = GetRenderHost();
    GAObjectRef plain, selected;
    plain.SetColorBytes(host.Scheme(SchemeColor::ControlPoints).data());
    selected.SetColorBytes(host.Scheme(SchemeColor::SelectedControlPoints).data());
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(&context, 0));
    if (!list)
        return;
    list->BeginPoints();
    ForEachModelPoint(model->splines, [&](ControlPoint* point) {
        if ((point->flags & (CP_HIDDEN | CP_REDRAW)) || point->stackPrev)
            return;
        bool inList = false;
        for (ControlPoint* member = point; member && !inList; member = member->stackNext)
            inList = (member->flags & CP_IN_LIST) != 0;
        list->AddScreenPointColored(point->GetScreenPosition(context), inList ? &selected : &plain);
    });
    list->End();
    list->Execute();
}

int Figure::Draw(TessellationContext& context, int /*drawFlag*/, RenderKind kind) {
    RenderInfo& r = context.renderInfo;
    const bool interactive =
        !r.HasFlag(kRenderFinal) && !r.HasFlag(kRenderBoundPass) && !r.IsShadowPass();
    // A bone's Shaded switch changes in several places (its page, the draw-mode keys, a file
    // read); the flag is taken afresh here rather than trusted to each of them.
    if (interactive) {
        UpdateShadedFlag();
        // The points are read at the view's time: an action's muscle keys and a dope sheet's
        // poses move them with no bone moving, and only the evaluation's time tells their
        // cached places from the new ones.
        if (FigureCache* model = GetModel()) {
            const bool force = (figureState & kFigureNeedsUpdate) != 0;
            figureState &= ~kFigureNeedsUpdate;
            model->SetEvaluationContext(this, &r, force);
        }
    }
    const bool shaded = UsesShadedDrawing(r);
    if (GetRenderHost().InterruptDrawing() && kind != RenderKind::kStill &&
        kind != RenderKind::kWithoutStride && kind != RenderKind::kAwayFromSelection &&
        !r.HasFlag(kRenderFinal) && r.ShowControlPoints())
        DrawControlPointsQuick(r);
    if (r.HasFlag(kRenderAbort))
        return kRenderStopped;
    if (!interactive)
        return context.DrawFigurePatches(*this, kind);
    if (!shaded) {
        PrepareModelForDrawing();
        return kRenderDrawn;
    }
    GADriver* driver = GetGADriver();
    delete displayList;
    displayList = driver ? driver->NewDisplayList(&r, 0) : nullptr;
    if (!displayList)
        return kRenderDrawn;
    displayList->BeginTriangles();
    context.displayList = displayList;
    int answer = context.DrawFigurePatches(*this, kind);
    context.displayList = nullptr;
    displayList->End();
    return answer;
}

void Figure::PrepareModelForDrawing() {
    // Every draw finds the patches and binds the figure, shaded or not: the patch count and the
    // saved file read what the last draw found.
    if (FigureCache* model = GetModel()) {
        model->FindPatches();
        if (!IsBoundTo(*model, *this))
            model->BindFigure(this);
    }
}

void Figure::AfterDraw() {
    delete displayList;
    displayList = nullptr;
}

int TessellationContext::DrawFigurePatches(Figure& figure, RenderKind kind) {
    FigureCache* model = figure.GetModel();
    if (!model)
        return kRenderDrawn;
    model->FindPatches();
    // Figures of one model share its points: they show this figure's pose, and keep its
    // previous positions, only while bound to it.
    if (!IsBoundTo(*model, figure))
        model->BindFigure(&figure);
    RenderInfo& r = renderInfo;
    FrameBuffer& frame = r.frameBuffer;
    const std::int32_t count = model->patches.count;
    screenPoints = nullptr;

    if (pass)
        pass->Reserve(static_cast<std::size_t>(count));
    if (r.IsShadowPass() || r.HasFlag(kRenderBoundPass)) {
        std::vector<std::uint32_t> generations;
        if (pass)
            generations = ScreenGenerationsOf(figure);
        for (std::int32_t i = 0; i < count; ++i) {
            if (r.IsAborted())
                return kRenderStopped;
            const std::uint32_t number = frame.nextPatchNumber;
            if (number > kLargestPixelPatch)
                return kRenderFailed;
            ++frame.nextPatchNumber;
            Patch* patch = model->GetPatch(i);
            if (HasHiddenCorner(*patch))
                continue;
            if (pass) {
                pass->Add(*patch, number, r);
                continue;
            }
            currentPatch = patch;
            patchNumber = number;
            SubdividePatch();
        }
        if (pass && ScreenGenerationsOf(figure) == generations)
            pass->NoteListedFigure(figure, std::move(generations));
        return kRenderDrawn;
    }

    if (r.HasFlag(kRenderFinal)) {
        const std::uint32_t first = frame.nextPatchNumber;
        const std::uint32_t past = first + static_cast<std::uint32_t>(count);
        // The visibility pass listed these patches with the screen points their caches still
        // hold: its entries serve as they are.
        const bool listed = pass && pass->ListedAtGenerations(figure, ScreenGenerationsOf(figure));
        for (; frame.patchCursor && frame.patchCursor->patch < past;
             frame.patchCursor = frame.patchCursor->next) {
            if (r.IsAborted())
                return kRenderStopped;
            const std::uint32_t number = frame.patchCursor->patch;
            if (number < first)
                continue;
            if (pass) {
                Patch& patch = *model->GetPatch(static_cast<std::int32_t>(number - first));
                if (!listed || !pass->AddAsListed(patch, number))
                    pass->Add(patch, number, r);
                continue;
            }
            currentPatch = model->GetPatch(static_cast<std::int32_t>(number - first));
            patchNumber = number;
            SubdividePatch();
        }
        frame.nextPatchNumber = past;
        return kRenderDrawn;
    }

    const std::uint32_t mode = figure.scriptFlags;
    const bool overrides = (mode & kScriptOverridesDrawing) != 0;
    const std::uint32_t overrideMode = (mode & kScriptDrawModeMask) >> 1;
    if (overrides)
        vectorModeBit = overrideMode == 1;
    const bool awayOnly = kind == RenderKind::kStill || kind == RenderKind::kAwayFromSelection;
    const bool nearOnly = kind == RenderKind::kMoving || kind == RenderKind::kNearSelection;
    int answer = kRenderDrawn;
    for (std::int32_t i = 0; i < count; ++i) {
        if (r.IsAborted()) {
            answer = kRenderStopped;
            break;
        }
        Patch* patch = model->GetPatch(i);
        const std::uint32_t bits = patch->flags;
        const bool shaded = (overrides && (mode & kScriptShaded)) || r.HasFlag(kRenderShaded) ||
                            (bits & kPatchShaded);
        if (!shaded || HasHiddenCorner(*patch) || (overrides && overrideMode == 2))
            continue;
        if (!overrides && (bits & kPatchBoundMode))
            continue;
        const bool near = (bits & kPatchNearSelection) != 0;
        if ((awayOnly && near) || (nearOnly && !near))
            continue;
        if (!overrides)
            vectorModeBit = (bits & kPatchVectorMode) != 0;
        surfaceAttributes =
            patch->groupAttributes ? patch->groupAttributes : &model->surfaceAttributes;
        currentPatch = patch;
        patchNumber = static_cast<std::uint32_t>(i + 1);
        SubdividePatch();
    }
    vectorModeBit = false;
    return answer;
}
