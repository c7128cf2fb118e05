// Pose documents, their windows and the pose window's menus.
#include "editors/ui/PoseDocTemplate.h"

#include "animation/Pose.h"
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/CPoseDoc.h"
#include "editors/ui/CPoseView.h"
#include "framework/CMDIFrameWnd.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/ProjectMenu.h"

namespace {

// Opens windows on poses and supplies the menus that go with them. OpenPoseWindow looks for the
// figure model two levels above the pose, then hands OpenWindowOnObject the pose template, the
// pose and a callback that builds the scene. The template supplies the matching document and view
// classes, which the casts here depend on. Each menu is built on its first request and shared by
// later ones.
constexpr int kPoseWindowMenu = 400;
constexpr int kPoseFolderMenuId = 406;

const MenuTemplate& PoseWindowMenu() {
    static const MenuTemplate menu = MainMenuWith(
        MenuPopup("&File", {MenuCommand("&New\tCtrl+N", kCommandFileNew),
                            MenuCommand("&Open...\tCtrl+O", kCommandFileOpen), MenuSeparator(),
                            MenuCommand("&Save Pose", kCommandFileSave),
                            MenuCommand("Save Pose &As...", kCommandFileSaveAs), MenuSeparator(),
                            MenuCommand("Make &Keyframe", kCommandMakeKeyframe), MenuSeparator(),
                            MenuCommand("E&xit", kCommandAppExit)}),
        {ActionEditMenu()});
    return menu;
}

const MenuTemplate& PoseFolderMenu() {
    static const MenuTemplate menu = {
        MenuPopup("Poses", {MenuCommand("New Pose", kCommandNewPose),
                            MenuCommand("Properties", kCommandProperties)})};
    return menu;
}

// Takes the pose's grandparent as its model, but only when its type id says so, which is what
// makes the static_cast valid. A missing parent or grandparent gives null.
FigureCache* ModelOfPose(const PoseCache& pose) {
    VeskObject* folder = pose.GetParent();
    VeskObject* model = folder ? folder->GetParent() : nullptr;
    return model && model->GetTypeId() == kTypeFigureCache ? static_cast<FigureCache*>(model)
                                                           : nullptr;
}

} // namespace

CPoseDocTemplate::CPoseDocTemplate()
    : CFigureDocTemplate(
          kStringPoseDocument, [] { return new CPoseDoc; }, {}, 0) {}

CFigureView* CPoseDocTemplate::MakeView() const {
    return new CPoseView;
}

void CPoseDocTemplate::AfterInitialUpdate(CFigureView& view) {
    // The cast holds because MakeView makes nothing but a CPoseView.
    static_cast<CPoseView&>(view).ShowFrameNumber();
}

CPoseDoc* OpenPoseWindow(PoseCache& pose) {
    FigureCache* model = ModelOfPose(pose);
    if (!model)
        return nullptr;
    // Both dynamic_casts turn an object of another class into null instead of a wrongly typed
    // pointer.
    return dynamic_cast<CPoseDoc*>(OpenWindowOnObject(
        dynamic_cast<CPoseDocTemplate*>(GetPoseDocTemplate()), pose,
        [&pose, model](CFigureDoc& document) {
            // The cast relies on the factory given to the template's constructor, which makes a
            // CPoseDoc.
            return static_cast<CPoseDoc&>(document).BuildActionScene(&pose, model, false);
        }));
}

const MenuTemplate* FindPoseMenuResource(int id) {
    if (id == kPoseWindowMenu)
        return &PoseWindowMenu();
    if (id == kPoseFolderMenuId)
        return &PoseFolderMenu();
    return nullptr;
}
