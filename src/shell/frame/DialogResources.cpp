// The dialog templates of the main frame's bars and panels.
#include "framework/DialogTemplate.h"
#include "shell/core/EditorResources.h"
#include "shell/frame/ViewDialogResources.h"
#include "shell/library/CLibrariesDialog.h"
#include "shell/material/MaterialDialogResources.h"
#include "shell/models/CameraLightResources.h"
#include "shell/models/ImageMapResources.h"
#include "shell/models/ModelResources.h"
#include "shell/prefs/CustomizeTemplates.h"
#include "shell/prefs/OptionDialogResources.h"

namespace {

// The property panel's page while no object is shown; its size decides the panel's.
const DialogTemplate& NoPropertiesPage() {
    // Finds the template for a dialog id. Id 192 is answered from the page built here, and any
    // other id is offered to nine lookups in turn, where the first one that knows it wins. An id
    // known to two lookups therefore gets the template of the earlier one.
    static const DialogTemplate page = {
        192, "", 250, 60, {{ControlKind::Static, -1, "No properties available", 7, 7, 236, 8, 0}}};
    // The static page is built once, on the first call, and lives until the program ends, so
    // callers may keep its address.
    return page;
}

} // namespace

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
        if (const DialogTemplate* dialog = FindModelDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindCameraLightDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindImageMapDialogResource(id))
            return dialog;
        if (const DialogTemplate* dialog = FindEditorDialog(id))
            return dialog;
        // The last lookup's answer is returned untested, so a null from it reaches the caller.
        return FindCustomizeDialogResource(id);
    }
}
