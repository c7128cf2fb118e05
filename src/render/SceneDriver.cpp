// The render entry and the scene driver: one render of a view or a frame, from the busy and
// abort bits through the passes of a final render to the walk in which every object draws.
#include "animation/FigureUpdate.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/GABuffer.h"
#include "foundation/KnownCast.h"
#include "foundation/StringMessages.h"
#include "images/ImageCache.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/StringIds.h"
#include "render/InterruptibleWork.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/ViewKinds.h"
#include "render/final/PatchPass.h"
#include "render/final/ShadingPass.h"
#include "render/final/ShadowPass.h"
#include "render/interactive/FigureDrawCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/StrideGuide.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr float kFinalTolerance = 0.002f;

// Every point of the scene's models with its cache record, taken before anything is drawn:
// false when memory runs out, with the user told (from any thread) and no model changed.
bool TakeSceneCacheRecords(Chor& scene) {
    for (Figure* figure = scene.firstFigure; figure; figure = figure->nextFigure) {
        FigureCache* model = figure->GetModel();
        if (model && !TakeModelCacheRecords(*model)) {
            Host().PostMessage(LoadStringCopy(kStringOutOfMemory).CStr(), kMessageInformation,
                               LoadStringCopy(kStringAppTitle).CStr());
            return false;
        }
    }
    return true;
}

bool IsFigure(const Bone& object) {
    return dynamic_cast<const Figure*>(&object) != nullptr;
}

// The first sibling from `object` on that is a bone; others (actions, image maps) are passed
// over.
Bone* BoneFrom(VeskObject* object) {
    for (; object; object = object->GetNextSibling()) {
        if (Bone* bone = KnownCast<Bone>(object))
            return bone;
    }
    return nullptr;
}

// Whether the render kind lets the object draw.
bool KindSelects(RenderKind kind, const Bone& object, const RenderInfo& context) {
    const bool changed = (object.state & kBoneStateMoving) != 0;
    const bool shaded = context.HasFlag(kRenderShaded);
    switch (kind) {
    case RenderKind::kWhole:
    case RenderKind::kWithoutStride:
    case RenderKind::kNearSelection:
    case RenderKind::kAwayFromSelection:
        return true;
    case RenderKind::kStill:
        return !changed || IsFigure(object);
    case RenderKind::kMoving:
        return changed || (shaded && IsFigure(object));
    default:
        return shaded && IsFigure(object);
    }
}

// RenderInfo::RunBoundPass, leaving the patches it listed in `pass`.
int RunVisibilityPass(RenderInfo& context, PatchPass& pass, Bone* start, int drawFlag,
                      RenderKind kind) {
    const bool wasBoundPass = context.HasFlag(kRenderBoundPass);
    context.SetFlags(kRenderBoundPass);
    auto restore = [&](int answer) {
        if (!wasBoundPass)
            context.ClearFlags(kRenderBoundPass);
        return answer;
    };

    FrameBuffer& frame = context.frameBuffer;
    std::unique_ptr<TessellationContext> walk(new (std::nothrow) TessellationContext(context));
    if (!walk || !frame.MakeTileTable())
        return restore(kRenderFailed);
    walk->pass = &pass;
    frame.nextPatchNumber = 1;
    if (int answer = walk->DrawObjects(start, drawFlag, kind))
        return restore(answer);
    pass.BringDisplacementMapsToFrame(static_cast<int>(context.time));
    // A final render lists the visible numbers: each worker marks those of a band it finished
    // while the band's tiles are at hand. Numbers are below the next one to be given, or the
    // whole buffer is read again.
    const std::uint32_t past = frame.nextPatchNumber;
    std::unique_ptr<std::atomic<bool>[]> seen(
        context.HasFlag(kRenderFinal) ? new (std::nothrow) std::atomic<bool>[past]() : nullptr);
    std::atomic<bool> allMarked{seen != nullptr};
    const int workers = PassWorkerCount(context);
    ShadingCostGuess guess(context, pass, workers);
    auto finishBand = [&](TessellationContext& band) {
        if (seen && !frame.MarkIdsOfRows(band.clipTop, band.clipBottom, seen.get(), past))
            allMarked.store(false, std::memory_order_relaxed);
        guess.AddRows(band.clipTop, band.clipBottom);
    };
    // A pixel's depth and number depend only on the patches drawn over it, in list order, so
    // bands of one tile row give the same frame buffer as any other height and share the few
    // dear rows among more workers.
    if (int answer = pass.Run(
            context, context.clipLeft, context.clipTop, context.clipRight, context.clipBottom,
            workers, [](TessellationContext&) {}, kTileSide, &context.visibilityBandSeconds,
            finishBand))
        return restore(answer);
    guess.Store(context);

    if (context.HasFlag(kRenderFinal) &&
        !(allMarked ? frame.AddMarkedIds(seen.get(), past) : frame.CollectIds(workers)))
        return restore(kRenderFailed);
    frame.nextPatchNumber = 1;
    frame.patchCursor = frame.PatchList();
    if (context.clipLeft == 0 && context.clipTop == 0)
        context.ClearFlags(kRenderFrameBufferReleased);
    return restore(kRenderDrawn);
}

} // namespace

void RunInterruptibly(RenderInfo& context, const std::function<void()>& work) {
    struct Ending {
        bool done = false;
        std::mutex mutex;
        std::condition_variable ended;
    } ending;
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            std::lock_guard lock(ending.mutex);
            ending.done = true;
            ending.ended.notify_all();
        });
    } catch (const std::system_error&) {
        work();
        return;
    }
    const RenderHost& host = GetRenderHost();
    const auto limit = std::chrono::duration<double, std::milli>(500.0 * host.InterruptLimit());
    {
        std::unique_lock lock(ending.mutex);
        if (!ending.ended.wait_for(lock, limit, [&] { return ending.done; })) {
            while (!ending.done) {
                lock.unlock();
                bool interrupted = host.UserInterrupted();
                lock.lock();
                if (interrupted)
                    break;
                ending.ended.wait_for(lock, std::chrono::milliseconds(50),
                                      [&] { return ending.done; });
            }
            if (!ending.done)
                context.SetFlags(kRenderAbort);
        }
    }
    worker.join();
}

int RenderInfo::Render(Bone* start, int drawFlag, RenderKind kind) {
    if (flags_.fetch_or(kRenderBusy, std::memory_order_acq_rel) & kRenderBusy)
        return 0;
    if (!start)
        start = sceneRoot ? ScriptObject::FirstChildObject(sceneRoot) : nullptr;
    if (!PrepareStreakBlur()) {
        ClearFlags(kRenderBusy);
        return 0;
    }
    ClearFlags(kRenderAbort);

    const bool final = HasFlag(kRenderFinal);
    int answer = 0;
    if (GetRenderHost().InterruptDrawing() && kind != RenderKind::kStill &&
        kind != RenderKind::kWithoutStride && kind != RenderKind::kAwayFromSelection && !final) {
        RunInterruptibly(*this, [&] { answer = RenderScene(start, drawFlag, kind); });
    } else {
        answer = RenderScene(start, drawFlag, kind);
    }

    int result = 0;
    if (answer == kRenderDrawn) {
        result = 1;
        if (final && !HasFlag(kRenderProgressive)) {
            if (!frameBuffer.Resolve(true, nullptr, IsDithered(), false, PassWorkerCount(*this))) {
                result = 0;
            } else {
                if (renderBuffer)
                    renderBuffer->DrawDIB(&frameBuffer);
                frameBuffer.FreeImage();
            }
            frameBuffer.ReleaseFragments();
        }
    }
    ReleaseRenderCaches();
    ClearFlags(kRenderBusy);
    return result;
}

bool RenderInfo::PrepareStreakBlur() {
    if (!HasFlag(kRenderFinal) || GetBlurType() != 1)
        return true;
    if (sceneRoot && !sceneRoot->AllocateFigureBuffers())
        return false;
    // The image is made for the region, which the driver sets only later: set it here first,
    // or the first render of a view would have none to make it for.
    if (frameBuffer.SetRegion(clipLeft, clipTop, clipRight, clipBottom, true) &&
        frameBuffer.AllocImage())
        return true;
    if (sceneRoot)
        sceneRoot->ReleaseFigureBuffers();
    return false;
}

void RenderInfo::ReleaseRenderCaches() {
    if (!HasFlag(kRenderFinal) || GetBlurType() != 1)
        return;
    if (sceneRoot)
        sceneRoot->ReleaseFigureBuffers();
    frameBuffer.FreeImage();
}

int RenderInfo::RenderScene(Bone* start, int drawFlag, RenderKind kind) {
    ScriptObject* top = sceneRoot ? ScriptObject::FirstChildObject(sceneRoot) : nullptr;
    const int commandMode = GetRenderHost().CommandMode();
    const bool final = HasFlag(kRenderFinal);
    const bool boundPass = HasFlag(kRenderBoundPass);

    auto end = [&](int answer) {
        if (final || boundPass)
            frameBuffer.FreeIdList();
        return answer;
    };

    if (sceneRoot && !TakeSceneCacheRecords(*sceneRoot))
        return end(kRenderFailed);

    // A redraw of the moving part while the view's own camera or light moves is a whole one.
    if (kind == RenderKind::kMoving && ((camera && (camera->state & kBoneStateMoving)) ||
                                        (light && (light->state & kBoneStateMoving))))
        kind = RenderKind::kWhole;

    if (HasFlag(kRenderProgressive)) {
        if (top)
            top->InvalidateFigure();
    } else if (final || boundPass) {
        subdivisionTolerance = kFinalTolerance;
        if (!frameBuffer.SetRegion(clipLeft, clipTop, clipRight, clipBottom, GetBlurType() == 1,
                                   PassWorkerCount(*this)))
            return end(kRenderFailed);
        if (final && top)
            top->InvalidateFigure();
    }

    // The scene's evaluation and the constraint step share the scene's last evaluated time:
    // whether it was another one is asked once, before the evaluation records the new one.
    const bool timeStale = top && top->IsSceneTimeStale(time);
    auto* interactiveView = dynamic_cast<InterfaceRenderInfo*>(this);
    FigureDrawCache* kept = interactiveView ? &interactiveView->keptFigures : nullptr;
    const bool clears = !HasFlag(kRenderProgressive) && !final && !boundPass &&
                        kind != RenderKind::kMoving && kind != RenderKind::kNearSelection;
    // A change of the current object at the time the scene was evaluated moves nothing: its
    // clear waits until the walk's record tells whether a rectangle of the view is enough.
    const bool selectionRedraw =
        clears && kind == RenderKind::kStill && selectionChange && !timeStale && top && kept;
    auto clearView = [&] {
        ClearBuffer();
        if (kept)
            kept->Record().Cleared(*this);
        if (HasFlag(kRenderRotoscopes))
            DrawRotoscopes(camera ? static_cast<VeskObject*>(camera) : GetRenderRoot());
        PerFrameHook();
    };
    // A camera's picture is cleared to the camera's background as evaluated at this frame: its
    // clear waits for the evaluation.
    const bool clearsToBackground = clears && IsCameraPicture();
    if (clears && !selectionRedraw && !clearsToBackground)
        clearView();
    if (sceneRoot)
        sceneRoot->SetTime(time);

    // The background is the camera's as evaluated at this frame, so it is taken after the
    // evaluation and the view angle (a scene without objects has neither).
    auto takeBackground = [&] {
        backgroundColor = GetBackgroundColor();
        frameBuffer.backgroundColor = backgroundColor;
        for (int i = 0; i < 3; ++i)
            backgroundFloats[i] = backgroundColor[2 - i] / 255.0f;
        if (clearsToBackground)
            clearView();
    };

    if (!top) {
        takeBackground();
        return end(kRenderDrawn);
    }
    if (final && !boundPass)
        ReleaseAllImagePixels();

    const bool animate = !viewMode.IsMode(1) && !viewMode.IsMode(2);
    if (kind == RenderKind::kStill) {
        if (sceneRoot)
            sceneRoot->MarkMovingObjects(start);
        if (!selectionChange || timeStale)
            ApplyConstraintsAndReport(top, animate, this);
    } else if (commandMode != kHostCommandTurn && commandMode != kHostCommandPan &&
               commandMode != kHostCommandZoom && timeStale) {
        top->SetSceneTime(time);
        ApplyConstraintsAndReport(top, animate, this);
    }

    if (commandMode != kHostCommandPan && commandMode != kHostCommandZoom) {
        if (viewKind >= kFirstCameraViewIndex)
            ApplyViewAngle();
        if (sceneRoot && sceneRoot->lastDrawnContext != this) {
            sceneRoot->lastDrawnContext = this;
            SetFlags(kRenderViewChanged);
        }
        TransformBones(top);
        ClearFlags(kRenderViewChanged);
    } else if (HasFlag(kRenderViewChanged)) {
        // A pan or zoom keeps the view matrices but moves every point on the screen: the
        // screen positions cached for the old pan or zoom are dropped.
        TransformBones(top);
    }
    UpdateDepthRange();
    takeBackground();

    if (!boundPass)
        PlaceLights();

    // The lights' maps are made of the scene as this frame poses it: made before the scene
    // step, they showed it as the last frame or a view had left it, a frame behind in a run
    // and otherwise in a frame rendered alone.
    if (final && !boundPass && !HasFlag(kRenderProgressive) && ShowShadows()) {
        std::unique_ptr<ShadowRenderInfo> shadows(new ShadowRenderInfo);
        if (!shadows)
            return end(kRenderFailed);
        if (int answer = shadows->RenderShadowMaps(*this, top, drawFlag, kind))
            return end(answer);
        // The pass left the lights' view matrices in the bones.
        if (sceneRoot)
            sceneRoot->lastDrawnContext = this;
        SetFlags(kRenderViewChanged);
        TransformBones(top);
        ClearFlags(kRenderViewChanged);
    }

    // The guides of interactive views: the floor grid of a choreography, or the stride grid of
    // an action and the view's grid; then an action's stride guide. A camera's picture has none.
    const bool interactive = !final && !boundPass;
    const bool guided = interactive && !IsCameraPicture();
    const bool actionView = GetDocumentKind() == kDocumentAction;
    auto drawGuides = [&] {
        if (guided && kind != RenderKind::kMoving && kind != RenderKind::kNearSelection &&
            IsGridOn()) {
            if (GetDocumentKind() == kDocumentChoreography) {
                DrawChorFloorGrid();
            } else {
                if (actionView && kind != RenderKind::kWithoutStride)
                    DrawStrideGrid(*this);
                DrawGrid();
            }
        }
        if (guided && actionView && kind != RenderKind::kWithoutStride &&
            kind != RenderKind::kNearSelection)
            DrawStrideGuide(*this, 1);
    };
    if (interactive) {
        bool keeps = kept && kept->BeginWalk(*this, drawFlag, kind);
        const WindowRect dirtyBefore = dirtyRect;
        if (selectionRedraw) {
            if (keeps)
                kept->BeginSelectionRedraw();
            clearView();
        }
        drawGuides();
        std::unique_ptr<TessellationContext> tessellation(new (std::nothrow)
                                                              TessellationContext(*this));
        if (!tessellation) {
            if (keeps)
                kept->EndWalk(false);
            return end(kRenderFailed);
        }
        tessellation->firstLight = sceneRoot ? sceneRoot->GetFirstLightOrDefault() : nullptr;
        if (keeps)
            kept->Record().BeginObjects();
        tessellation->keptFigures = keeps ? kept : nullptr;
        int answer = tessellation->DrawObjects(top, drawFlag, kind);
        if (keeps && !kept->EndWalk(answer == kRenderDrawn && !IsAborted())) {
            // Something outside the redrawn rectangle drew otherwise: the view is drawn whole.
            dirtyRect = dirtyBefore;
            clearView();
            drawGuides();
            keeps = kept->BeginWalk(*this, drawFlag, kind);
            if (keeps)
                kept->Record().BeginObjects();
            tessellation->keptFigures = keeps ? kept : nullptr;
            answer = tessellation->DrawObjects(top, drawFlag, kind);
            if (keeps)
                kept->EndWalk(answer == kRenderDrawn && !IsAborted());
        }
        return end(answer);
    }

    // The shading pass takes over the visibility pass's list of patches.
    PatchPass listed;
    if ((final && !HasFlag(kRenderProgressive)) || boundPass) {
        if (int answer = RunVisibilityPass(*this, listed, start ? start : top, drawFlag, kind))
            return end(answer);
    }
    if (boundPass)
        return end(kRenderDrawn);

    std::unique_ptr<TessellationContext> tessellation(new (std::nothrow)
                                                          TessellationContext(*this));
    if (!tessellation)
        return end(kRenderFailed);
    // Without the scene's level of the ray-trace hierarchy rays would miss whole figures.
    if (final && sceneRoot && sceneRoot->BuildRayScene() != 0)
        return end(kRenderFailed);
    if (final)
        PlaceRotoscopes();
    // Set here, before any worker starts: the default light is re-set on every lookup.
    tessellation->firstLight = sceneRoot ? sceneRoot->GetFirstLightOrDefault() : nullptr;
    if (final && HasFlag(kRenderProgressive))
        return end(tessellation->RenderProgressive());
    return end(RunShadingPass(*this, listed, top, drawFlag, kind, tessellation->firstLight));
}

int RenderInfo::RunBoundPass(Bone* start, int drawFlag, RenderKind kind) {
    PatchPass listed;
    return RunVisibilityPass(*this, listed, start, drawFlag, kind);
}

void RenderInfo::PlaceLights() {
    if (!sceneRoot)
        return;
    const bool final = HasFlag(kRenderFinal);
    const bool choreography = GetDocumentKind() == kDocumentChoreography;
    for (Light* each = sceneRoot->GetFirstLightOrDefault(); each; each = each->nextLight) {
        // The light shines from its bone's pivot along its bone.
        each->position = each->matrix3.TransformPoint(Vec3(0, 0, 0));
        each->direction = Vec3(0, 0, 1);
        each->matrix3.RotateVector(each->direction);
        if (final && !choreography) {
            // In model and action windows the lights keep their direction to the view.
            viewToWorld.RotateVector(each->direction);
        } else if (!final && choreography) {
            each->position = worldToView.TransformPoint(each->position);
            worldToView.RotateVector(each->direction);
        }
    }
}

void RenderInfo::TransformBones(Bone* object) {
    const bool all = HasFlag(kRenderViewChanged);
    for (Bone* bone = object; bone; bone = BoneFrom(bone->GetNextSibling())) {
        if (Bone* child = bone->FirstChildBone())
            TransformBones(child);
        if (!all && !(bone->state & kBoneStateWorldChanged))
            continue;
        bone->matrix5 = MultiplyMatrix(worldToView, bone->matrix3);
        bone->matrix6 = MultiplyMatrix(bone->matrix3, viewToWorld);
        // The screen positions of its points were those of the old view.
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        if (segment && segment->boundInstance == bone)
            ++segment->screenGeneration;
    }
}

int TessellationContext::DrawObjects(Bone* object, int drawFlag, RenderKind kind) {
    for (Bone* bone = object; bone; bone = BoneFrom(bone->GetNextSibling())) {
        bool keeping = false;
        // Each placed object's drawing, with what is drawn below it, is one item of the walk's
        // record.
        const bool placed =
            keptFigures && renderInfo.sceneRoot && bone->GetParent() == renderInfo.sceneRoot;
        bool itemBegun = false;
        if (bone->IsDrawable()) {
            objectToView = &bone->matrix5;
            if (KindSelects(kind, *bone, renderInfo)) {
                if (keptFigures) {
                    // Only plain placed models are kept (a path's model is its own).
                    auto* figure =
                        bone->GetTypeId() == kTypeFigure ? static_cast<Figure*>(bone) : nullptr;
                    const FigureDrawCache::Visit visit =
                        figure ? keptFigures->VisitFigure(*figure, *this)
                               : FigureDrawCache::Visit::kDrawn;
                    if (visit == FigureDrawCache::Visit::kReplayed) {
                        if (renderInfo.IsAborted())
                            return kRenderStopped;
                        continue;
                    }
                    keptFigures->RunQueued();
                    keeping = visit == FigureDrawCache::Visit::kKeeping;
                }
                if (placed) {
                    keptFigures->Record().BeginObject();
                    itemBegun = true;
                }
                if (int answer = DrawBone(*bone, drawFlag, kind)) {
                    if (keeping)
                        keptFigures->Drop();
                    return answer;
                }
            }
        }
        if (renderInfo.IsAborted()) {
            if (keeping)
                keptFigures->Drop();
            return kRenderStopped;
        }
        // An object not drawn itself: what its children draw is its item's (replays queued
        // before run there, as they would anyway).
        if (placed && !itemBegun)
            keptFigures->Record().BeginObject();
        if (Bone* child = bone->FirstChildBone()) {
            if (int answer = DrawObjects(child, drawFlag, kind)) {
                if (keeping)
                    keptFigures->Drop();
                return answer;
            }
        }
        if (placed)
            keptFigures->Record().EndObject(bone, renderInfo.sceneRoot->currentObject == bone);
        if (keeping)
            keptFigures->EndKeeping(static_cast<Figure&>(*bone));
    }
    return kRenderDrawn;
}

int TessellationContext::DrawBone(Bone& bone, int drawFlag, RenderKind kind) {
    const bool keeping = keptFigures && keptFigures->Keeping();
    // The area the draw adds to the dirty rectangle is kept with its bytes.
    const WindowRect dirty = renderInfo.dirtyRect;
    if (keeping)
        renderInfo.dirtyRect = kEmptyDirtyRect;
    const int answer = bone.Draw(*this, drawFlag, kind);
    DisplayList* list = bone.GetDisplayList();
    if (keeping) {
        const WindowRect area = renderInfo.dirtyRect;
        keptFigures->KeepDrawn(list, area);
        renderInfo.dirtyRect = UnionOf(dirty, area);
    }
    if (list)
        list->Execute();
    bone.AfterDraw();
    return answer;
}
