// A placed model on the property panel: its General page's draw modes and render switches, and
// what a placed model stands for when documents are searched for an object.
#include "model/Figure.h"

#include "foundation/PageEdit.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Shows a placed model's renderFlags and scriptFlags as check marks and writes changed controls
// back into those bits. FillPropertyPanel and HandleCommand share the switch table and
// PlacedDrawModeOfControl, so both directions use the same bits. Other pages and unknown ids go to
// ScriptObject. IsOrRefersTo stands apart from the panel and decides which objects this placed
// model counts as showing.
constexpr int kPlacedModelMenu = 168;
constexpr int kPlacedModelGeneralPage = 210;

constexpr PropertyPageEntry kPlacedModelPages[] = {{kStringGeneral, kPlacedModelGeneralPage, 0},
                                                   {kStringTranslate, 230, 0},
                                                   {kStringScale, 231, 0},
                                                   {kStringRotate, 232, 0}};

constexpr int kPlacedControlShortcutTo = 1180;
constexpr int kPlacedControlBound = 1169;
constexpr int kPlacedControlVector = 1170;
constexpr int kPlacedControlCurved = 1171;
constexpr int kPlacedControlWireframe = 1361;
constexpr int kPlacedControlShaded = 1362;
constexpr int kPlacedControlOverride = 1371;

constexpr int kPlacedDrawModeControls[] = {kPlacedControlBound, kPlacedControlVector,
                                           kPlacedControlCurved, kPlacedControlWireframe,
                                           kPlacedControlShaded};
// Matched to kPlacedDrawModeControls by position, so both arrays must keep the same order and
// length.
constexpr int kPlacedDrawModeIcons[] = {212, 210, 211, 408, 409};

// The render switches and their bits of the render flags.
struct PanelRenderSwitch {
    int controlId;
    std::uint32_t bit;
};
constexpr PanelRenderSwitch kPanelRenderSwitches[] = {
    {1436, 0x1}, // Front Projection Target
    {1393, 0x2}, // Shade
    {1394, 0x4}, // Cast Reflections
    {1392, 0x8}, // Cast Shadows
    {1026, 0x10} // Receive Shadows
};

const PanelRenderSwitch* FindPanelRenderSwitch(int controlId) {
    for (const PanelRenderSwitch& entry : kPanelRenderSwitches)
        if (entry.controlId == controlId)
            return &entry;
    return nullptr;
}

// Meant for the Bound, Vector and Curved controls only: any other id also gives 3, the value of
// Curved.
int PlacedDrawModeOfControl(int controlId) {
    return controlId == kPlacedControlBound ? 2 : controlId == kPlacedControlVector ? 1 : 3;
}

void RedrawViewsOfPlacedModel(Figure& figure) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(figure));
}

void EnablePlacedDrawModeControls(PropertyDialogHost& panel, bool enable) {
    for (int id : kPlacedDrawModeControls)
        panel.EnableItem(id, enable);
}

} // namespace

int Figure::GetPropertyTitleId() const {
    return kStringModelProperties;
}

const PropertyPageEntry* Figure::GetPropertyPages() const {
    return kPlacedModelPages;
}

int Figure::GetContextMenuId() const {
    return kPlacedModelMenu;
}

void Figure::InitPropertyPage(int dialogId) {
    ScriptObject::InitPropertyPage(dialogId);
    if (dialogId != kPlacedModelGeneralPage)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    // The 5 is the length of both arrays and must change with them.
    for (int i = 0; i < 5; ++i)
        panel.SetItemIcon(kPlacedDrawModeControls[i], kPlacedDrawModeIcons[i]);
}

void Figure::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // -1 fills whichever page is up; a request for a page that is not shown is dropped.
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown != kPlacedModelGeneralPage) {
        ScriptObject::FillPropertyPanel(dialogId);
        return;
    }
    for (const PanelRenderSwitch& entry : kPanelRenderSwitches)
        panel.CheckDlgButton(entry.controlId, (renderFlags & entry.bit) ? 1 : 0);
    const bool override = scriptFlags & kScriptOverridesDrawing;
    panel.CheckDlgButton(kPlacedControlOverride, override ? 1 : 0);
    // The mode is stored one bit up. Bound is 2, kept as 2 << 1 = 4, and shifting back gives 2,
    // which checks Bound alone. A stored 0 checks none of the three.
    const int mode = static_cast<int>((scriptFlags & kScriptDrawModeMask) >> 1);
    for (int id : {kPlacedControlBound, kPlacedControlVector, kPlacedControlCurved})
        panel.CheckDlgButton(id, mode == PlacedDrawModeOfControl(id) ? 1 : 0);
    panel.CheckDlgButton(kPlacedControlWireframe, (scriptFlags & kScriptWireframe) ? 1 : 0);
    panel.CheckDlgButton(kPlacedControlShaded, (scriptFlags & kScriptShaded) ? 1 : 0);
    // The draw mode controls can be used only while this placed model overrides the drawing.
    EnablePlacedDrawModeControls(panel, override);
    FigureCache* model = GetModel();
    // A placed model without a model shows an empty path.
    panel.SetItemPath(kPlacedControlShortcutTo, model ? model->GetName().CStr() : "");
    panel.RepaintNow();
}

int Figure::HandleCommand(int id, int notificationCode) {
    // The page's own controls come first: the placed object keys itself for any id it does not
    // know, and these are no keyed values. Each is saved with the scene, so each marks it.
    if (const PanelRenderSwitch* entry = FindPanelRenderSwitch(id)) {
        // Read once before the edit, so the callable works from the state the user just set. It
        // captures locals by reference and has to run before this block ends.
        const bool checked = GetPropertyDialog().IsDlgButtonChecked(id) != 0;
        EditFromPage(
            *this,
            [&] {
                if (checked)
                    renderFlags |= entry->bit;
                else
                    renderFlags &= ~entry->bit;
            },
            [] {});
        return 1;
    }
    switch (id) {
    case kPlacedControlBound:
    case kPlacedControlVector:
    case kPlacedControlCurved:
        EditFromPage(
            *this,
            [&] {
                // The old mode's bits are cleared before the new ones go in. Going from Bound (4)
                // to Vector (2) without that would give 6, which reads back as 3, Curved.
                scriptFlags = (scriptFlags & ~kScriptDrawModeMask) |
                              (static_cast<std::uint32_t>(PlacedDrawModeOfControl(id)) << 1);
            },
            [&] { RedrawViewsOfPlacedModel(*this); });
        return 1;
    case kPlacedControlOverride: {
        const bool override = GetPropertyDialog().IsDlgButtonChecked(id) != 0;
        EditFromPage(
            *this,
            [&] {
                if (override)
                    scriptFlags |= kScriptOverridesDrawing;
                else
                    scriptFlags &= ~kScriptOverridesDrawing;
            },
            [&] {
                // The five draw mode controls follow the switch at once, without filling the whole
                // page again.
                EnablePlacedDrawModeControls(GetPropertyDialog(), override);
                RedrawViewsOfPlacedModel(*this);
            });
        return 1;
    }
    // Answered here without any change, so that the path field's notifications do not reach
    // ScriptObject and get keyed.
    case kPlacedControlShortcutTo:
        return 1;
    default:
        return ScriptObject::HandleCommand(id, notificationCode);
    }
}

bool Figure::IsOrRefersTo(const VeskObject* other) const {
    if (Bone::IsOrRefersTo(other))
        return true;
    if (!other)
        return false;
    // Objects of these types count when they are direct children of the model placed here; one
    // nested deeper does not.
    switch (other->GetTypeId()) {
    case kTypeGroupObject:
    case kTypeSurface:
    case kTypeRotoscope:
    case kTypePath:
        // The parent is tested first because GetModel can be null too: an object without a parent
        // would otherwise match a placed model without a model.
        return other->GetParent() && other->GetParent() == GetModel();
    default:
        return false;
    }
}
