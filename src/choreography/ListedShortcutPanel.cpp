// The Attributes page of placed cameras and lights: what the two kinds show alike around their
// own controls.
#include "choreography/ListedShortcut.h"

#include "choreography/ObjectPanelSupport.h"
#include "platform/PropertyDialog.h"

namespace {

constexpr int kControlPlacedWireframe = 1361;
constexpr int kControlPlacedShaded = 1362;

} // namespace

void ListedShortcut::InitPropertyPage(int dialogId) {
    ScriptObject::InitPropertyPage(dialogId);
    // Entry 0 of the page table is the Attributes page. The base call above has already run for it
    // as for the others, so the pages behind it need nothing more here.
    if (dialogId != GetPropertyPages()[0].dialogId)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    panel.SetItemIcon(kControlPlacedWireframe, 408);
    panel.SetItemIcon(kControlPlacedShaded, 409);
    InitAttributesPage(panel);
}

void ListedShortcut::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // The page in front decides along with the request: -1 fills whichever page is shown, so -1
    // while Translate is shown goes to the base, and so does a request for a page that is not
    // shown.
    if (shown != GetPropertyPages()[0].dialogId || (dialogId != -1 && dialogId != shown)) {
        ScriptObject::FillPropertyPanel(dialogId);
        return;
    }
    ShowShortcutTo(panel, *this);
    FillAttributesPage(panel);
    panel.CheckDlgButton(kControlPlacedWireframe, (scriptFlags & kScriptWireframe) ? 1 : 0);
    panel.CheckDlgButton(kControlPlacedShaded, (scriptFlags & kScriptShaded) ? 1 : 0);
    panel.RepaintNow();
}
