// The action view: creation, its time, the manipulators of its objects and pose drops.
#include "editors/ui/CActionView.h"

#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "editors/ui/CActionDoc.h"
#include "manipulators/BoneManipulator.h"
#include "manipulators/StrideManipulator.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CFrameBar.h"

#include <algorithm>

namespace {

// The bone that shows the channel in `document`, else in a scene of no document; null when
// neither holds one.
Bone* BoneShowingChannel(const SkeletalChannel& channel, const CVeskDoc* document) {
    // A link of no document is only a fallback, the first one found winning, while the loop goes
    // on looking for this document's own. With links of no document, another document and this
    // one, in that order, the third link's bone is the answer.
    Bone* unowned = nullptr;
    for (const ChannelUserLink* link = channel.users; link; link = link->next) {
        if (link->document == document)
            return link->bone;
        if (!link->document && !unowned)
            unowned = link->bone;
    }
    return unowned;
}

} // namespace

CActionView::CActionView() : CActionView(new ActionRenderInfo) {}

// The public constructor delegates here too, so a view with another kind of render context gets
// the same commands and updates.
CActionView::CActionView(RenderInfo* renderContext) : CFigureView(renderContext) {
    AddActionViewCommands();
    AddStepCommands();
    AddClipboardUpdates();
    AddInputCommands();
}

CActionDoc* CActionView::GetActionDocument() const {
    return dynamic_cast<CActionDoc*>(GetDocument());
}

int CActionView::ViewMode() const {
    return renderInfo ? renderInfo->viewMode.GetMode() : 0;
}

float CActionView::GetViewTime() {
    CActionDoc* document = GetActionDocument();
    // Without an action document the answer is 1, the time a new document starts at.
    return document ? document->time : 1.0f;
}

void CActionView::SetViewTime(float time) {
    if (CActionDoc* document = GetActionDocument())
        document->SetTime(time);
}

void CActionView::ShowFrameNumber() {
    CMainFrame* frame = GetMainFrame();
    CActionDoc* document = GetActionDocument();
    if (!frame || !document)
        return;
    // An action with no frames yet still has its first.
    const ActionCache* cache = document->GetActionCache();
    // A count of 0, or no cache, gives the range 1 to 1; a count of 40 gives 1 to 40.
    const int last = std::max(1, cache ? int(cache->frameCount) : 1);
    frame->GetFrameBar().Scrub().SetFrameRange(1, last);
    // The cast drops the fraction, so at time 7.9 the bar shows frame 7.
    frame->GetFrameBar().SetFrame(static_cast<int>(GetViewTime()));
}

bool CActionView::SetModeCursor() {
    if (!GetApp().CommandMode.IsMode(kCommandModeStrideLength))
        return CFigureView::SetModeCursor();
    ShowModeStatusText();
    SetResourceCursor(kCursorStrideLength);
    return true;
}

bool CActionView::CanDropObject(VeskObject* object) {
    return object && object->GetTypeId() == PoseCache::kTypeId;
}

void CActionView::DropObject(VeskObject* object, int, int) {
    if (!CanDropObject(object))
        return;
    // The keys go in first, because ShowChangedKeys redraws the views and channel windows from
    // what the action holds then.
    ApplyPose(object);
    if (CActionDoc* document = GetActionDocument())
        document->ShowChangedKeys();
}

void CActionView::ApplyPose(VeskObject* pose) {
    CActionDoc* document = GetActionDocument();
    if (!document)
        return;
    document->KeyChannelsFromObject(pose);
    // Evaluated after the keying, so that this view's context gets the pose with its new keys.
    if (FigureCache* model = document->GetModel())
        model->SetEvaluationContext(document->figure, renderInfo, false);
}

Bone* CActionView::GetManipulatedBone() const {
    // Only the head manipulator counts; any other kind there gives null.
    auto* manipulator = dynamic_cast<BoneManipulator*>(HeadManipulator());
    return manipulator ? manipulator->bone : nullptr;
}

void CActionView::OnObjectSelected(VeskObject* object) {
    if (ViewMode() == kViewModeSkeletal) {
        if (auto* channel = dynamic_cast<SkeletalChannel*>(object)) {
            // A channel that no bone shows here still ends the selection: no manipulator is made
            // and the model view is not asked.
            if (Bone* bone = BoneShowingChannel(*channel, GetVeskDocument()))
                SetManipulator(new BoneManipulator(bone, this));
            return;
        }
        auto* cache = dynamic_cast<ActionCache*>(object);
        // An action without a stride falls through to the model view's handling below.
        if (cache && (cache->options & kActionCacheHasStride)) {
            SetManipulator(new StrideManipulator(cache, this));
            return;
        }
    }
    CFigureView::OnObjectSelected(object);
}
