// The desktop program's editors, installed into the shell's registration points.
#include "desktop/DesktopEditors.h"

#include "editors/ActionClipboard.h"
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/ActionWorkspaceAnswers.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "editors/ui/ChannelGroupManipulator.h"
#include "editors/ui/ChannelGroupObject.h"
#include "editors/ui/ChannelResources.h"
#include "editors/ui/ChannelWorkspaceAnswers.h"
#include "editors/ui/ChorDocTemplate.h"
#include "editors/ui/ChorWorkspaceAnswers.h"
#include "editors/ui/ConstraintPages.h"
#include "editors/ui/PoseDocTemplate.h"
#include "editors/ui/PoseWorkspaceAnswers.h"
#include "images/Bitmap.h"
#include "manipulators/BitmapManipulator.h"
#include "model/TypeCodes.h"
#include "modeler/ui/FigureDocTemplate.h"
#include "modeler/ui/GroupViewAnswers.h"
#include "modeler/ui/ModelEditRollback.h"
#include "modeler/ui/ModelWorkspaceAnswers.h"
#include "modeler/ui/ModelerResources.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/EditorResources.h"
#include "shell/core/EditorWorkspaceAnswers.h"
#include "shell/core/ManipulatorMakers.h"

#include <memory>

namespace {

// Registers the editors' document templates, resource lookups, manipulator makers and workspace
// answers with the shell. One entry point runs the four install steps in turn and then registers
// the model edit rollback. Most of what is handed over is a function for the shell to call later,
// so templates and manipulators are made on demand, while the workspace answers are built at once
// and given away.
template <typename Template> std::unique_ptr<CDocTemplate> MakeTemplate() {
    return std::make_unique<Template>();
}

// Each entry pairs a template kind with its maker and, where the editor has them, the functions
// that attach and detach it. An entry names only the hooks it needs: Action alone adds one for
// exit, and Pose and Channel give just a maker, leaving the others at their defaults.
void InstallTemplates() {
    InstallEditorTemplate(TemplateKind::Chor, {.make = MakeTemplate<CChorDocTemplate>,
                                               .attach = RegisterChorEditor,
                                               .detach = UnregisterChorEditor});
    InstallEditorTemplate(TemplateKind::Figure, {.make = MakeTemplate<CFigureDocTemplate>,
                                                 .attach = RegisterModelEditor,
                                                 .detach = UnregisterModelEditor});
    InstallEditorTemplate(TemplateKind::Action, {.make = MakeTemplate<CActionDocTemplate>,
                                                 .attach = RegisterActionEditor,
                                                 .detach = UnregisterActionEditor,
                                                 .atExit = FreeActionClipboard});
    InstallEditorTemplate(TemplateKind::Pose, {.make = MakeTemplate<CPoseDocTemplate>});
    InstallEditorTemplate(TemplateKind::Channel, {.make = MakeTemplate<CChannelDocTemplate>});
}

// Looked up after the shell's own, in this order.
void InstallResources() {
    // Menus and dialogs are registered in different orders, so moving a line in one list says
    // nothing about the other. The order counts when two lookups know the same resource.
    RegisterEditorMenus(FindChannelMenuResource);
    RegisterEditorMenus(FindModelerMenuResource);
    RegisterEditorMenus(FindActionMenuResource);
    RegisterEditorMenus(FindChorMenuResource);
    RegisterEditorMenus(FindPoseMenuResource);
    RegisterEditorMenus(FindConstraintMenuResource);
    RegisterEditorDialogs(FindChannelDialogResource);
    RegisterEditorDialogs(FindModelerDialogResource);
    RegisterEditorDialogs(FindRenderPanelDialogResource);
    RegisterEditorDialogs(FindConstraintDialogResource);
    RegisterEditorDialogs(FindChorDialogResource);
    RegisterEditorDialogs(FindActionDialogResource);
    RegisterEditorIcons(ConstraintPickIcon);
}

// The cast is unchecked, so this maker may be registered only for type codes whose objects are
// bitmaps.
Manipulator* MakeBitmapManipulator(VeskObject& object, CVeskView& view) {
    return new BitmapManipulator(static_cast<Bitmap*>(&object), &view);
}

// Only a channel view takes a channel group's handles.
Manipulator* MakeChannelGroupManipulator(VeskObject& object, CVeskView& view) {
    // The view's class is tested at run time, since the maker is given any view; the object's
    // class follows from the type code it was registered under.
    auto* channelView = dynamic_cast<CChannelView*>(&view);
    if (!channelView)
        return nullptr;
    return new ChannelGroupManipulator(static_cast<ChannelGroupObject*>(&object), channelView);
}

// The type code picks the maker, and the maker casts the object without a test. A new line here
// must therefore pair a code with a maker that expects that very class. Rotoscopes and surfaces
// share one maker.
void InstallManipulators() {
    RegisterManipulatorMaker(kTypeRotoscope, MakeBitmapManipulator);
    RegisterManipulatorMaker(kTypeSurface, MakeBitmapManipulator);
    RegisterManipulatorMaker(ChannelGroupObject::kTypeId, MakeChannelGroupManipulator);
}

// Each answers object is moved into the registry, so nothing here keeps a pointer to it.
void InstallWorkspaceAnswers() {
    RegisterWorkspaceAnswers(std::make_unique<ChannelWorkspaceAnswers>());
    RegisterWorkspaceAnswers(std::make_unique<ModelWorkspaceAnswers>());
    RegisterWorkspaceAnswers(std::make_unique<ActionWorkspaceAnswers>());
    RegisterWorkspaceAnswers(std::make_unique<ChorWorkspaceAnswers>());
    RegisterWorkspaceAnswers(std::make_unique<PoseWorkspaceAnswers>());
    InstallModelerGroupViewSeam();
}

} // namespace

void InstallDesktopEditors() {
    // A plain flag without a lock: calls are expected from one thread.
    static bool installed = false;
    if (installed)
        return;
    // Set before the steps run, so a call made from inside one of them returns at the check above.
    installed = true;
    InstallTemplates();
    InstallResources();
    InstallManipulators();
    InstallWorkspaceAnswers();
    RegisterModelEditRollback();
}
