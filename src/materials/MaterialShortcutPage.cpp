// A material shortcut's face in the tree and its page: the material it uses, its centre, scale
// and axis choice.
#include "materials/Material.h"

#include "foundation/ProjectSeam.h"
#include "materials/MaterialCache.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Shows a material shortcut on its page and takes the edits back. FillPropertyPanel writes the
// material's name, centre, scale and axis choice to the controls, and HandleCommand reads one
// changed control into the matching field. The scale is a percentage on the page and a plain
// factor in the object, so both methods must convert by the same 100. The material is reached
// through the cache pointer, which can be null and is tested before use.
constexpr int kShortcutPage = 250;
constexpr PropertyPageEntry kShortcutPages[] = {{kStringGeneral, kShortcutPage, 0}};

constexpr int kControlShortcutTo = 1180;
constexpr int kControlCentreX = 1265;
constexpr int kControlCentreY = 1266;
constexpr int kControlCentreZ = 1267;
constexpr int kControlScale = 175;
constexpr int kControlGlobalAxis = 1353;

} // namespace

int Material::GetPropertyTitleId() const {
    return kStringMaterialShortcutProperties;
}

const PropertyPageEntry* Material::GetPropertyPages() const {
    return kShortcutPages;
}

CVeskDoc* Material::OpenDocument() {
    return cache ? cache->OpenDocument() : nullptr;
}

// Only the jump command returns 1. The edits store their value and return 0, as an unknown id
// does.
int Material::HandleCommand(int id, int) {
    PropertyDialogHost& panel = GetPropertyDialog();
    float value = 0;
    switch (id) {
    case kCommandJump:
        // Makes the material the current object, selects it in the tree and shows its properties
        // in place of the shortcut's. Without a material the command still counts as handled.
        if (cache) {
            if (ProjectSeam* project = GetProjectSeam())
                project->SetCurrentObject(cache);
            cache->SelectTreeItem();
            Host().Workspace().ShowObjectProperties(cache);
        }
        return 1;
    case kControlCentreX:
        panel.GetItemFloat(id, value);
        offset.x = value;
        break;
    case kControlCentreY:
        panel.GetItemFloat(id, value);
        offset.y = value;
        break;
    case kControlCentreZ:
        panel.GetItemFloat(id, value);
        offset.z = value;
        break;
    case kControlScale:
        panel.GetItemFloat(id, value);
        // A typed 150 is kept as 1.5, and FillPropertyPanel multiplies by 100 to show 150 again.
        scale = value / 100;
        break;
    case kControlGlobalAxis:
        if (panel.IsDlgButtonChecked(id))
            bits |= MaterialBits::GlobalAxis;
        else
            bits &= ~MaterialBits::GlobalAxis;
        break;
    default:
        break;
    }
    return 0;
}

void Material::FillPropertyPanel(int dialogId) {
    // Fills the controls for this page's id or for -1, which asks for any page.
    if (dialogId != kShortcutPage && dialogId != -1)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    panel.SetItemPath(kControlShortcutTo, cache ? cache->GetName().CStr() : "");
    panel.SetItemFloat(kControlCentreX, offset.x);
    panel.SetItemFloat(kControlCentreY, offset.y);
    panel.SetItemFloat(kControlCentreZ, offset.z);
    panel.SetItemFloat(kControlScale, scale * 100);
    panel.CheckDlgButton(kControlGlobalAxis, (bits & MaterialBits::GlobalAxis) ? 1 : 0);
}
