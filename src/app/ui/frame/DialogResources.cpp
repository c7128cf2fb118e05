// The dialog templates of the main frame's bars and panels.
#include "app/ui/channel/ChannelResources.h"
#include "app/ui/core/EditorResources.h"
#include "app/ui/frame/ViewDialogResources.h"
#include "app/ui/library/CLibrariesDialog.h"
#include "app/ui/material/MaterialDialogResources.h"
#include "app/ui/models/CameraLightResources.h"
#include "app/ui/models/ImageMapResources.h"
#include "app/ui/models/ModelResources.h"
#include "app/ui/prefs/CustomizeTemplates.h"
#include "app/ui/prefs/OptionDialogResources.h"
#include "framework/DialogTemplate.h"

namespace {

// The property panel's page while no object is shown; its size decides the panel's.
const DialogTemplate& NoPropertiesPage() {
    // Static, because FindDialogResource hands out its address. The text starts at 7 and is 236
    // wide, so it ends at 243 and leaves the same margin of 7 on the right of the 250.
    static const DialogTemplate page = {
        192, "", 250, 60, {{ControlKind::Static, -1, "No properties available", 7, 7, 236, 8, 0}}};
    return page;
}

} // namespace

// Asks the finders one after another and the first that knows the id wins. Should two of them
// share an id, the earlier one hides the later, so a new id must be unused in all of them; 192 is
// settled before any is asked.
const DialogTemplate* FindDialogResource(int id) {
    switch (id) {
    case 192:
        return &NoPropertiesPage();
    default:
        if (const DialogTemplate* dialog = FindViewDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindOptionDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindMaterialDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindLibraryDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindChannelDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindModelDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindCameraLightDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindImageMapDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindEditorDialog(id))
            return dialog;
        // The last finder's answer goes back unchanged, so its null means that no template was
        // found.
        return FindCustomizeDialogResource(id);
    }
}
