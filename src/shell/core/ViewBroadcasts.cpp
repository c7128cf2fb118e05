// Changes of an object reach the views.
#include "shell/core/ViewBroadcasts.h"

#include "app/DirtyRects.h"
#include "choreography/Chor.h"
#include "display/DisplayList.h"
#include "framework/CView.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/Manipulator.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <algorithm>
#include <cstdint>

namespace {

// Carries changes of objects, selection and manipulators out to the views, always by walking
// documents first and then the views of each. One walk follows the linked list of open documents,
// the other asks DocumentsContaining for those that hold an object, and VeskViewsOf narrows a
// document's views to the CVeskView ones. Many of the functions are one of these walks with a
// small action, run at once, view after view. No state is kept here: what changes lives in the
// views, their render contexts and their manipulators. A view may lack a render context or a head
// manipulator, so actions that use one test for it first.
template <class Action> void ForEachOpenView(Action action) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            action(*view);
}

// Each document's views are copied into a vector before its first action runs, so an action may
// alter the document's own list without upsetting the loop. The pointers are borrowed, though: an
// action must not destroy a view still waiting its turn.
template <class Action> void ForEachViewShowing(const VeskObject* object, Action action) {
    for (CVeskDoc* document : DocumentsContaining(object))
        for (CVeskView* view : VeskViewsOf(*document))
            action(*view);
}

bool ShowsBones(const RenderInfo& view) {
    return view.viewMode.IsMode(kViewModeBones) || view.viewMode.IsMode(kViewModeSkeletal);
}

// The figure whose bones a document's views show: the first of its scene, until the model
// document has one of its own.
Figure* DocumentFigure(const CVeskDoc& document) {
    // The cast gives null both for a document without a scene and for a scene that is not a Chor,
    // so callers have one case to test.
    auto* scene = dynamic_cast<Chor*>(document.scene);
    return scene ? scene->firstFigure : nullptr;
}

} // namespace

std::vector<CVeskView*> VeskViewsOf(const CDocument& document) {
    std::vector<CVeskView*> views;
    // Views of other classes fail the cast and are left out; the rest keep the document's order,
    // which the broadcasts then follow.
    for (CView* view : document.GetViews())
        if (auto* ours = dynamic_cast<CVeskView*>(view))
            views.push_back(ours);
    return views;
}

CVeskView* ActiveVeskView() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (view->viewFlags & kViewActive)
                return view;
    return nullptr;
}

void RedrawViewsOfObject(const VeskObject* object) {
    // Handed to the document whole, so RedrawViews decides which views are drawn, not the filter
    // in VeskViewsOf.
    for (CVeskDoc* document : DocumentsContaining(object))
        document->RedrawViews();
}

void RedrawViewsAfterStep(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.DrawAfterStep(); });
}

void RedrawViewsAfterKeying(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) {
        // The time stamp has to be reset before the draw below, or the draw could take the scene
        // as already evaluated and show the old pose. A view without a context or scene root skips
        // the reset but is still drawn.
        if (view.renderInfo && view.renderInfo->sceneRoot)
            view.renderInfo->sceneRoot->lastEvaluatedTime = 0;
        view.DrawAfterStep();
    });
}

void ShowSelectionChangeInViews(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.ShowSelectionChange(); });
}

void RedrawShadedViewsOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) {
        if (view.renderInfo && view.renderInfo->HasFlag(kRenderShaded))
            view.DrawNow();
    });
}

void ResetDirtyRectsOfObject(const VeskObject* object, bool emptyFirst) {
    ForEachViewShowing(object, [emptyFirst](CVeskView& view) {
        if (view.renderInfo)
            ResetDirtyRects(*view.renderInfo, emptyFirst);
    });
}

void NotifyRenderersOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) {
        if (view.renderInfo)
            view.renderInfo->ClearBuffer();
    });
}

void RenderDirtyViewsOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.RenderDirtyRect(); });
}

void PresentViewsOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.PresentWhole(); });
}

void PresentDirtyViewsOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.PresentDirtyRect(); });
}

void OverlayDirtyViewsOfObject(const VeskObject* object) {
    ForEachViewShowing(object, [](CVeskView& view) { view.OverlayDirtyRect(); });
}

void SelectObjectInViews(VeskObject* object) {
    CVeskView* active = ActiveVeskView();
    const std::vector<CVeskDoc*> documents = DocumentsContaining(object);
    // The active view may belong to a document that does not hold the object; it is then not told
    // here, and the loop below does not reach it either.
    if (active &&
        std::find(documents.begin(), documents.end(), active->GetVeskDocument()) != documents.end())
        active->OnObjectSelected(object);
    // Leaving out the active view keeps it from hearing twice. With views 1 and 2 in one document,
    // 3 in the next and 2 active, the order is 2, 1, 3.
    for (CVeskDoc* document : documents)
        for (CVeskView* view : VeskViewsOf(*document))
            if (view != active)
                view->OnObjectSelected(object);
}

void ReleaseObjectInViews(VeskObject* object) {
    // Goes through all open documents rather than DocumentsContaining, so the views hear of the
    // release even when their document does not hold the object.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            view->OnObjectReleased(object);
}

void RedrawBonesInViews(CVeskDoc& document) {
    Figure* figure = DocumentFigure(document);
    if (!figure)
        return;
    for (CVeskView* view : VeskViewsOf(document)) {
        if (view->renderInfo && ShowsBones(*view->renderInfo))
            view->renderInfo->DrawFigureBones(*figure);
    }
}

void RenderObjectInViews(VeskObject& object, CVeskDoc& document) {
    auto* bone = dynamic_cast<Bone*>(&object);
    // Settled once before the loop: an object that is not a Bone, or one with type id 2, leaves
    // every view untouched.
    if (!bone || bone->GetTypeId() == 2)
        return;
    for (CVeskView* view : VeskViewsOf(document)) {
        if (!view->renderInfo)
            continue;
        // The context is tied to one view's render info, so each view gets its own. The display
        // list belongs to the bone, which all views share, so drawing, executing and AfterDraw
        // must finish for one view before the next begins.
        TessellationContext context(*view->renderInfo);
        bone->Draw(context, 1, RenderKind::kWhole);
        // The draw leaves its list with the object, as in the scene's walk: run it, then let
        // the object let it go.
        if (DisplayList* list = bone->GetDisplayList())
            list->Execute();
        bone->AfterDraw();
    }
}

void RefreshViewsOfBoneCache(BoneCache& definition) {
    // A change made at once (a typed value, Attach) has no drag step whose dirty rectangle
    // holds the bone's old picture: each view is drawn whole, its handles where the bone is now.
    ForEachViewShowing(&definition, [](CVeskView& view) {
        if (!view.renderInfo)
            return;
        // The handles are laid out before the draw, which would otherwise show them at their old
        // places.
        if (Manipulator* head = view.HeadManipulator())
            head->LayoutHandles();
        view.DrawAfterStep();
    });
}

void UpdateViewManipulator(CVeskView& view, int code) {
    if (Manipulator* head = view.HeadManipulator())
        head->DrawHandles(static_cast<std::uint32_t>(code));
}

void UpdateAllManipulators(int code) {
    ForEachOpenView([code](CVeskView& view) { UpdateViewManipulator(view, code); });
}

void RecomputeAllManipulators() {
    ForEachOpenView([](CVeskView& view) {
        if (Manipulator* head = view.HeadManipulator())
            head->LayoutHandles();
    });
}

void NotifySpaceChangedInViews() {
    ForEachOpenView([](CVeskView& view) {
        if (Manipulator* head = view.HeadManipulator())
            head->OnSpaceChanged();
    });
}

void NotifyViewsOfObjectChange(VeskObject* object, RenderKind renderKind) {
    // A null object also ends here, since casting null gives null.
    auto* bone = dynamic_cast<Bone*>(object);
    if (!bone)
        return;
    for (CVeskDoc* document : DocumentsContaining(object))
        document->RenderViews(bone, 1, renderKind, 0);
}

void NotifyViewsOfSelectionChange(VeskObject* object) {
    auto* bone = dynamic_cast<Bone*>(object);
    if (!bone)
        return;
    for (CVeskDoc* document : DocumentsContaining(object))
        for (CVeskView* view : VeskViewsOf(*document)) {
            if (!view->renderInfo)
                continue;
            // The flag is up only while this one Render call runs; left set, it would mark later
            // renders of the view as selection changes too.
            view->renderInfo->selectionChange = true;
            view->renderInfo->Render(bone, 1, RenderKind::kStill);
            view->renderInfo->selectionChange = false;
        }
}

std::vector<RenderInfo*> ViewContextsOfObject(const VeskObject* object) {
    std::vector<RenderInfo*> contexts;
    // Views without a context add nothing, so the result can be shorter than the list of views and
    // holds no null. The contexts stay owned elsewhere.
    ForEachViewShowing(object, [&contexts](CVeskView& view) {
        if (view.renderInfo)
            contexts.push_back(view.renderInfo);
    });
    return contexts;
}

void SelectPropertyPage(int dialogId) {
    if (CMainFrame* frame = GetMainFrame())
        frame->PropertyPanel().TabCtrl().SelectPageByKey(dialogId);
}
