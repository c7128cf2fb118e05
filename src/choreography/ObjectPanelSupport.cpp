// Shared pieces of the camera, light and null-object pages.
#include "choreography/ObjectPanelSupport.h"

#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kControlShortcutTo = 1180;

} // namespace

// For example, 40000.7 truncates to 40000, whose low 16 bits read as signed give -25536. Values
// too large for an int end as -1 and values too far below as 0, since those are the low 16 bits of
// the int limits.
int SpinPositionOf(float value) {
    constexpr float kIntLimit = 2147483520.0f; // the greatest float below 2^31
    int whole = 0;
    // Both comparisons are false for NaN, which is then caught by the last test and leaves `whole`
    // at 0.
    if (value >= kIntLimit)
        whole = std::numeric_limits<int>::max();
    else if (value <= -kIntLimit)
        whole = std::numeric_limits<int>::min();
    else if (!std::isnan(value))
        whole = static_cast<int>(value);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole & 0xffff));
}

void SetSpins(PropertyDialogHost& panel, const SpinSetting* spins, int count) {
    for (int i = 0; i < count; ++i) {
        // The range goes first, so the position is set under the new limits and not those of the
        // values shown before.
        panel.SetSpinRange(spins[i].spinId, spins[i].lowest, spins[i].highest);
        panel.SetSpinPos(spins[i].spinId, SpinPositionOf(spins[i].value));
    }
}

// Red takes the lowest byte: {255, 128, 0} gives 255 + 128 * 256 = 33023, or 0x0080FF. The fourth
// byte is ignored, so it does not survive a round trip.
std::uint32_t WellColorOf(const std::array<std::uint8_t, 4>& bytes) {
    return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16);
}

std::array<std::uint8_t, 4> BytesOfWellColor(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour & 0xff),
            static_cast<std::uint8_t>((colour >> 8) & 0xff),
            static_cast<std::uint8_t>((colour >> 16) & 0xff), 0};
}

void RedrawObjectViews(VeskObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(object));
}

void RedrawShadedObjectViews(VeskObject& object) {
    Host().Workspace().RequestViewsOfObject(object, WorkspaceHost::ViewRequest::RedrawShaded);
}

void RefreshViewsAfterKey(ScriptObject& object) {
    using ViewRequest = WorkspaceHost::ViewRequest;
    WorkspaceHost& workspace = Host().Workspace();
    // The requests go out in list order, with the drawing of dirty parts last, after the renderers
    // have been notified.
    for (ViewRequest request : {ViewRequest::Present, ViewRequest::NotifyRenderers,
                                ViewRequest::UpdateManipulators, ViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(object, request);
}

void ShowShortcutTo(PropertyDialogHost& panel, const ScriptObject& object) {
    panel.SetItemPath(kControlShortcutTo, object.cache ? object.cache->GetName().CStr() : "");
}

SkeletalChannel* ChannelForKeyNow(ScriptObject& object, float& time) {
    // Set before the channel is sought, so the caller gets the time even when the result is null.
    time = Host().Workspace().GetCurrentFrameTime();
    const Chor* scene = object.GetChor();
    // An object without a scene counts as outside a choreography, just like one whose scene lacks
    // the flag.
    const bool inChoreography = scene && (scene->chorFlags & kChorOfProject);
    return object.GetOrCreateChannel(time, inChoreography, false);
}
