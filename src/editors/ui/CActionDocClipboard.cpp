// The action document's Cut, Copy and Paste through the action clipboard, and their updates in
// the action view.
#include "animation/ActionCache.h"
#include "choreography/ScriptObject.h"
#include "editors/ActionClipboard.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "editors/ui/CChannelDoc.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"

#include <cmath>
#include <limits>

void CActionDoc::AddClipboardCommands() {
    OnCommand(kCommandCut, [this] { OnCut(); });
    OnCommand(kCommandCopy, [this] { OnCopy(); });
    OnCommand(kCommandPaste, [this] { OnPaste(); });
}

ActionFrameScene CActionDoc::FrameScene() const {
    ActionFrameScene scene;
    scene.cache = GetActionCache();
    scene.action = action;
    scene.figure = figure;
    scene.model = GetModel();
    scene.selection = GetCurrentGroupCPs();
    scene.documentTime = time;
    scene.frame = Host().Workspace().GetCurrentFrameTime();
    return scene;
}

void CActionDoc::OnCopy() {
    CopyActionFrame(FrameScene());
}

void CActionDoc::OnCut() {
    const ActionFrameScene scene = FrameScene();
    // Frames are 16-bit: a time typed beyond them has no keys to remove.
    const float whole = std::trunc(scene.frame);
    const bool inRange = whole >= std::numeric_limits<std::int16_t>::min() &&
                         whole <= std::numeric_limits<std::int16_t>::max();
    // Nothing is removed unless it was copied first.
    if (CopyActionFrame(scene) && inRange)
        RemoveKeysAtFrame(static_cast<std::int16_t>(whole));
}

void CActionDoc::OnPaste() {
    PasteActionFrame(FrameScene());
    ShowChangedKeys();
}

void CActionDoc::RemoveKeysAtFrame(std::int16_t frame) {
    if (ActionCache* cache = GetActionCache())
        RemoveActionKeysAtFrame(*cache, frame);
    // The bones' last reading of their keys at this time still holds what was cut.
    if (figure)
        ForEachBoneOfObject(*figure, [](Bone* bone) { bone->ForgetEvaluatedPose(); });
    if (FigureCache* model = GetModel(); model && figure)
        model->BindFigure(figure);
    ShowChangedKeys();
}

void CActionDoc::ShowChangedKeys() {
    CVeskDoc::RedrawViews();
    if (ActionCache* cache = GetActionCache())
        CChannelDoc::ShowChangedKeysOf(*cache);
}

void CActionView::AddClipboardUpdates() {
    OnUpdate(kCommandCut, [](CommandUpdate& update) { update.Enable(true); });
    OnUpdate(kCommandCopy, [](CommandUpdate& update) { update.Enable(true); });
    OnUpdate(kCommandPaste,
             [](CommandUpdate& update) { update.Enable(GetActionClipboard() != nullptr); });
}
