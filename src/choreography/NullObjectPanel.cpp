// Null objects on the property panel: the definition shows the bone's pages (its fixed bone
// comes back when the project is read again); the placed object's Attributes page holds its
// Wireframe box beside the placed object's Translate, Scale and Rotate pages.
#include "choreography/NullObject.h"
#include "choreography/ObjectPanelSupport.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/StringIds.h"

namespace {

constexpr int kPlacedNullPage = 233;
constexpr int kControlNullWireframe = 1361;

constexpr PropertyPageEntry kNullObjectCachePages[] = {{kStringBone, 188, 0},
                                                       {kStringPosition, 191, 0}};
constexpr PropertyPageEntry kPlacedNullPages[] = {{kStringAttributes, kPlacedNullPage, 0},
                                                  {kStringTranslate, 230, 0},
                                                  {kStringScale, 231, 0},
                                                  {kStringRotate, 232, 0}};

} // namespace

const PropertyPageEntry* NullObjectCache::GetPropertyPages() const {
    return kNullObjectCachePages;
}

void NullObjectCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    BoneCache::FillPropertyPanel(dialogId);
    panel.RepaintNow();
}

const PropertyPageEntry* NullObject::GetPropertyPages() const {
    return kPlacedNullPages;
}

void NullObject::InitPropertyPage(int dialogId) {
    ScriptObject::InitPropertyPage(dialogId);
    if (dialogId == kPlacedNullPage)
        GetPropertyDialog().SetItemIcon(kControlNullWireframe, 408);
}

void NullObject::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (shown != kPlacedNullPage || (dialogId != -1 && dialogId != shown)) {
        ScriptObject::FillPropertyPanel(dialogId);
        return;
    }
    ShowShortcutTo(panel, *this);
    panel.CheckDlgButton(kControlNullWireframe, (scriptFlags & kScriptWireframe) ? 1 : 0);
    panel.RepaintNow();
}
