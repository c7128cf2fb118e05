// The action view's two animation modes with their Tools-bar tools, the stride-length mode,
// Lock Bone, and the model view's commands an action window has no use for.
#include "editors/ui/CActionView.h"

#include "animation/SkeletalChannel.h"
#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "editors/ui/ActionToolButtons.h"
#include "editors/ui/CActionDoc.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/SegmentCache.h"
#include "platform/ids/ActionCommandIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderInfo.h"
#include "shell/frame/CMainFrame.h"

namespace {

// Every figure of the scene that a document edits is evaluated again at its next draw.
void InvalidateEditedFigures(VeskObject* scene) {
    for (VeskObject* child = scene ? scene->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
        if (auto* figure = dynamic_cast<Figure*>(child);
            figure && (figure->scriptFlags & kScriptCurrent))
            figure->InvalidateFigure();
}

// A root bone of no length is laid along its control points.
void FitZeroLengthRoot(Figure* figure) {
    Bone* root = figure ? figure->FirstChildBone() : nullptr;
    SegmentCache* segment = root && root->definition ? root->definition->AsSegmentCache() : nullptr;
    if (segment && segment->pivot.Equals(segment->end))
        segment->FitBoneToCPs();
}

} // namespace

void CActionView::AddActionViewCommands() {
    OnCommand(kCommandMuscleMode, [this] { OnMuscleMode(); });
    OnCommand(kCommandSkeletalMode, [this] { OnSkeletalMode(); });
    for (int command : {kCommandMuscleMode, kCommandSkeletalMode})
        OnUpdate(command, [this, command](CommandUpdate& update) {
            const CActionDoc* document = GetActionDocument();
            const int mode = command == kCommandMuscleMode ? kViewModeMuscle : kViewModeSkeletal;
            update.SetCheck(document && document->figure && document->action && ViewMode() == mode);
        });
    // An action window keys a model; it does not build one.
    for (int command : {kCommandModelingMode, kCommandBonesMode}) {
        OnCommand(command, [] {});
        OnUpdate(command, [](CommandUpdate& update) {
            update.SetCheck(false);
            update.Enable(false);
        });
    }
    // An action has a time, which the frame bar shows and sets.
    for (int command : {kCommandFrameNumber, kCommandFrameScrubber})
        OnUpdate(command, [](CommandUpdate& update) { update.Enable(true); });

    OnCommand(kCommandStrideLengthMode, [this] {
        GetApp().CommandMode.SetMode(kCommandModeStrideLength);
        SetModeCursor();
    });
    OnUpdate(kCommandStrideLengthMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.IsMode(kCommandModeStrideLength));
    });

    OnCommand(kCommandLockBone, [this] { OnLockBone(); });
    OnUpdate(kCommandLockBone, [this](CommandUpdate& update) {
        const Bone* bone = GetManipulatedBone();
        update.Enable(bone && bone->definition && (bone->definition->boneFlags & kBoneChained));
        update.SetCheck(bone && bone->IsLocked());
    });
}

void CActionView::OnLockBone() {
    Bone* bone = GetManipulatedBone();
    if (!bone)
        return;
    if (SkeletalChannel* channel = bone->channel) {
        channel->channelFlags ^= kChannelStopChain;
        // The flag is saved with the channel: a file left unwritten would lose it.
        channel->SetModified();
    } else {
        bone->state ^= kBoneStateLocked;
    }
}

void CActionView::OnMuscleMode() {
    SwitchAnimationMode(kViewModeMuscle);
}

void CActionView::OnSkeletalMode() {
    SwitchAnimationMode(kViewModeSkeletal);
}

void CActionView::SwitchAnimationMode(int mode) {
    CActionDoc* document = GetActionDocument();
    if (!renderInfo || ViewMode() == mode)
        return;
    renderInfo->viewMode.SetMode(mode);
    if (document)
        InvalidateEditedFigures(document->scene);
    FillActionToolsBar();
    ShowFrameNumber();
    if (mode == kViewModeSkeletal && document)
        FitZeroLengthRoot(document->figure);
    DrawNow();
}

void CActionView::FillActionToolsBar() {
    CMainFrame* mainFrame = GetMainFrame();
    if (!mainFrame || !renderInfo)
        return;
    const int mode = ViewMode();
    mainFrame->ToolsBarMode = static_cast<std::uint8_t>(mode);
    mainFrame->RefillToolsBar(mode == kViewModeMuscle ? MuscleToolButtons()
                                                      : SkeletalToolButtons());
}

void CActionView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CMainFrame* mainFrame = GetMainFrame();
    if (activate && mainFrame && renderInfo && mainFrame->ToolsBarMode != ViewMode())
        FillActionToolsBar();
    CVeskView::OnActivateView(activate, activated, deactivated);
}
