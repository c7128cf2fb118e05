// A placed object on the property panel: its pages are its channel's, which it makes at the
// current frame the first time something is typed; its own draw-mode boxes and Jump; and the
// walk to the next or previous placed object of its scene.
#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "animation/SkeletalChannelOptions.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/PageEdit.h"
#include "model/Figure.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr int kControlWireframe = 1361;
constexpr int kControlShaded = 1362;

constexpr int kPlacedTranslatePage = 230;
constexpr int kPlacedScalePage = 231;
constexpr int kPlacedRotatePage = 232;

void RedrawScene(const ScriptObject& object) {
    if (Chor* scene = dynamic_cast<Chor*>(object.GetParent()))
        Host().Workspace().RedrawViews(Host().Workspace().DocumentsShowing(*scene));
}

} // namespace

void ScriptObject::InitPropertyPage(int dialogId) {
    if (channel)
        channel->InitPropertyPage(dialogId);
    // An object not keyed yet has no channel, but its Rotate page still shows one angle form.
    else if (dialogId == kPlacedRotatePage)
        ShowRotatePageAngleForm();
}

void ScriptObject::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kPlacedTranslatePage && !channel) {
        panel.SetItemFloat(1265, translate.x);
        panel.SetItemFloat(1266, translate.y);
        panel.SetItemFloat(1267, translate.z);
    } else if (channel && (shown == kPlacedTranslatePage || shown == kPlacedScalePage ||
                           shown == kPlacedRotatePage)) {
        channel->FillPropertyPanel(shown);
    }
    panel.RepaintNow();
}

int ScriptObject::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kControlWireframe:
    case kControlShaded: {
        const std::uint32_t bit = id == kControlWireframe ? kScriptWireframe : kScriptShaded;
        EditFromPage(
            *this,
            [&] {
                if (GetPropertyDialog().IsDlgButtonChecked(id))
                    scriptFlags |= bit;
                else
                    scriptFlags &= ~bit;
            },
            [this] { RedrawScene(*this); });
        return 1;
    }
    case kCommandJump:
        if (cache)
            cache->SelectTreeItem();
        return 1;
    case kCommandNewAction:
        if (ActionCache* created = InsertNewAction(); created && GetTypeId() == kTypeFigure)
            OpenActionEditor(created, static_cast<Figure*>(this)->GetModel());
        return 1;
    case kCommandImportAction:
        ImportAction();
        return 1;
    case kCommandImportDopeSheet:
        ImportDopeSheet();
        return 1;
    default:
        break;
    }
    const Chor* scene = GetChor();
    const bool inChoreography = scene && (scene->chorFlags & kChorOfProject);
    GetOrCreateChannel(Host().Workspace().GetCurrentFrameTime(), inChoreography, false);
    // A channel made by this first key is not yet linked to the object, whose new pose would
    // then go unshown.
    if (channel && !channel->users)
        AttachPlacedObjectUser(*this);
    if (channel)
        channel->HandleCommand(id, notificationCode);
    return 0;
}

ScriptObject* ScriptObject::NextObjectWrapped() {
    if (ScriptObject* next = NextSiblingObject(this))
        return next;
    return GetParent() ? FirstChildObject(GetParent()) : this;
}

ScriptObject* ScriptObject::PreviousObjectWrapped() {
    ScriptObject* previous = nullptr;
    for (ScriptObject* object = GetParent() ? FirstChildObject(GetParent()) : nullptr;
         object && object != this; object = NextSiblingObject(object))
        previous = object;
    if (previous)
        return previous;
    ScriptObject* last = this;
    while (ScriptObject* next = NextSiblingObject(last))
        last = next;
    return last;
}
