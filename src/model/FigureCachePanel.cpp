// A model in the project tree and on the property panel: its picture, caption, pages and menu,
// the commands of its context menu and the controls of its General, Attributes and File pages.
#include "model/FigureCache.h"

#include "animation/Pose.h"
#include "choreography/CameraCache.h"
#include "choreography/LightCache.h"
#include "foundation/FileDialogs.h"
#include "foundation/IconButton.h"
#include "foundation/IconImage.h"
#include "foundation/PageEdit.h"
#include "foundation/StringMessages.h"
#include "images/ImageMapImport.h"
#include "materials/SurfacePanelControls.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <vector>

namespace {

// Moves a model's state to and from the property panel and carries out its context menu commands.
// FillPropertyPanel picks a filler by the page being shown and reads the model into its controls.
// HandleCommand goes the other way and hands EditFromPage one callable that changes a field and
// another that refreshes what shows it. The pose combo works only because filling and reading it
// both number the poses through PosesInOrder. What this code does not handle goes to the surface
// attributes or to BoneCache.
constexpr int kModelMenu = 179;
constexpr int kModelGeneralPage = 224;
constexpr int kModelFilePage = 208;

// GetPropertyPageCount in the class returns a literal 4, so adding or removing a row here means
// changing that number too.
constexpr PropertyPageEntry kModelPages[] = {{kStringGeneral, kModelGeneralPage, 0},
                                             {kStringAttributes, kSurfacePage, 0},
                                             {kStringPosition, 191, 0},
                                             {kStringFile, kModelFilePage, 0}};

// The General page.
constexpr int kControlPatchCount = 1160;
constexpr int kControlCalculate = 1162;
constexpr int kControlPoseToClearWith = 1362;
constexpr int kControlModelIcon = 1414;
constexpr int kControlModelBoneColor = 1068;
// The File page.
constexpr int kControlAscii = 1139;
constexpr int kControlSeparateFile = 1141;
constexpr int kControlEmbed = 1142;
constexpr int kControlBinary = 1143;
constexpr int kControlFileName = 1161;
constexpr int kControlFormatGroup = 1217;
constexpr int kControlBrowse = 1276;

// The poses of the model's pose container in order, as the pose combo lists them after "None".
std::vector<PoseCache*> PosesInOrder(const FigureCache& model) {
    std::vector<PoseCache*> poses;
    // Without a container the list is empty, and the combo then offers "None" alone.
    if (!model.poseContainer)
        return poses;
    // Children of other types are passed over, so a position in the result counts poses only and
    // can differ from the child's position in the container.
    for (VeskObject* child = model.poseContainer->GetFirstChild(); child;
         child = child->GetNextSibling())
        if (child->GetTypeId() == PoseCache::kTypeId)
            poses.push_back(static_cast<PoseCache*>(child));
    return poses;
}

void FillGeneralPage(FigureCache& model, PropertyDialogHost& panel) {
    panel.RedrawItem(kControlModelIcon);
    // A number appears only for a patch list that exists and is not stale; otherwise the field is
    // blanked, so an outdated count is not shown as current.
    if (!model.patches.head || (model.modelFlags & kModelPatchesStale))
        panel.SetItemText(kControlPatchCount, " ");
    else
        panel.SetItemInt(kControlPatchCount, model.patches.count);
    // The page is filled again after many edits, so the old rows go first; otherwise the poses
    // would pile up.
    panel.ResetContent(kControlPoseToClearWith);
    panel.AddString(kControlPoseToClearWith, LoadStringCopy(kStringNone).CStr());
    // Row 0 is "None" and the poses start at row 1. With poses A, B and C and B as the stored
    // name, index is 2 when B is added, so row 2 is selected. A stored name that no pose has
    // leaves "None" selected.
    int selected = 0;
    int index = 0;
    for (PoseCache* pose : PosesInOrder(model)) {
        ++index;
        panel.AddString(kControlPoseToClearWith, pose->GetName().CStr());
        if (!model.poseToClearWith.IsEmpty() && SameName(pose->GetName(), model.poseToClearWith))
            selected = index;
    }
    panel.SetCurSel(kControlPoseToClearWith, selected);
    panel.SetWellColor(kControlModelBoneColor, model.color);
}

void FillFilePage(const FigureCache& model, PropertyDialogHost& panel) {
    const bool embedded = model.IsEmbedded();
    const bool binary = model.HasFlags(ObjectFlags::Binary);
    panel.CheckDlgButton(kControlEmbed, embedded ? 1 : 0);
    panel.CheckDlgButton(kControlSeparateFile, embedded ? 0 : 1);
    panel.CheckDlgButton(kControlAscii, binary ? 0 : 1);
    panel.CheckDlgButton(kControlBinary, binary ? 1 : 0);
    panel.SetItemPath(kControlFileName, model.GetName().CStr());
    // An embedded model has no file of its own to name or format, so these controls are greyed for
    // it.
    for (int id : {kControlFileName, kControlFormatGroup, kControlAscii, kControlBinary})
        panel.EnableItem(id, !embedded);
    // Depends on the HasFile flag and not on the embedded state, so an embedded model can go back
    // to a separate file only when that flag is set.
    panel.EnableItem(kControlSeparateFile, model.HasFlags(ObjectFlags::HasFile));
}

// Tangents and boxes after segment-file splines joined the model, and the views told.
void FinishSegmentImport(FigureCache& model) {
    // ImportSegmentFile leaves this work to its caller. The redraw comes last, so that the views
    // show the finished tangents and boxes.
    model.RecomputeTangents();
    model.RecomputeBoneTree();
    model.SetModified();
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(model));
}

// A new definition made by `make` as the model's first child, in the tree.
template <class Kind>
Kind* NewFirstChild(FigureCache& model, const char* name, bool select,
                    Kind* (*make)(const String&)) {
    Kind* definition = make(String(name));
    if (!definition)
        return nullptr;
    // The definition joins the model before its tree item is made, so it already has its parent by
    // then.
    model.InsertFirstChild(definition);
    definition->AddToProjectTree(select);
    return definition;
}

} // namespace

int FigureCache::GetPropertyTitleId() const {
    return kStringModelProperties;
}

const PropertyPageEntry* FigureCache::GetPropertyPages() const {
    return kModelPages;
}

int FigureCache::GetContextMenuId() const {
    return kModelMenu;
}

int FigureCache::GetTreeImage() const {
    return IsEmbedded() ? 1 : 42;
}

CameraCache* FigureCache::NewCamera(bool select) {
    return NewFirstChild(*this, "Camera1", select, &CameraCache::CameraCacheNamed);
}

LightCache* FigureCache::NewLight(bool select) {
    return NewFirstChild(*this, "Light1", select, &LightCache::LightCacheNamed);
}

void FigureCache::InitPropertyPage(int dialogId) {
    // Only the surface page has controls that the attributes set up themselves; the General and
    // File pages go to BoneCache with the rest.
    if (dialogId == kSurfacePage)
        surfaceAttributes.InitPanelControls();
    else
        BoneCache::InitPropertyPage(dialogId);
}

void FigureCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // -1 means whichever page is up. A call for page 208 while 224 is shown returns without
    // touching a control.
    if (dialogId != -1 && dialogId != shown)
        return;
    switch (shown) {
    case kModelFilePage:
        FillFilePage(*this, panel);
        break;
    case kModelGeneralPage:
        FillGeneralPage(*this, panel);
        break;
    case kSurfacePage:
        surfaceAttributes.FillPanel();
        break;
    default:
        // Passes the page actually shown and not dialogId, which may be -1.
        BoneCache::FillPropertyPanel(shown);
        break;
    }
    panel.RepaintNow();
}

int FigureCache::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandSave:
        // The result is dropped: the command counts as handled even when nothing was written.
        SaveFile();
        return 1;
    case kCommandSaveAs:
        SaveFileAs();
        return 1;
    case kCommandExport:
        Export();
        return 1;
    case kCommandNewCamera:
        NewCamera(true);
        return 1;
    case kCommandNewLight:
        NewLight(true);
        return 1;
    case kCommandNewPose:
        // NewPose gives null when memory runs out; there is then no document to open.
        if (PoseCache* pose = NewPose(true))
            pose->OpenDocument();
        return 1;
    case kCommandImportDecal:
        ImportDecal(*this);
        return 1;
    case kCommandImportEnvironmentMap:
        ImportEnvironmentMap(*this);
        return 1;
    case kCommandImportRotoscope:
        ImportRotoscope(*this);
        return 1;
    case kCommandImportModelIntoModel:
        Host().Workspace().ImportModelFile(*this);
        return 1;
    case kCommandImportSegmentIntoModel:
        // No selection list is passed, so the new points are not gathered into one. A cancelled or
        // failed import leaves the model as it was and needs no finishing.
        if (ImportSegmentFile(nullptr))
            FinishSegmentImport(*this);
        return 1;
    case kCommandRevert:
        return 1;
    case kControlCalculate:
        // The search runs only when the patches are stale, so pressing the button again is cheap.
        FindPatches();
        GetPropertyDialog().SetItemInt(kControlPatchCount, patches.count);
        return 1;
    case kControlSeparateFile:
        // Embedding decides which File page controls are greyed, so the refresh step fills the
        // whole page again.
        EditFromPage(
            *this, [this] { ClearEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlEmbed:
        EditFromPage(
            *this, [this] { SetEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlAscii:
    case kControlBinary:
        // Documents are written as text only: the buttons show the flag and change nothing.
        FillPropertyPanel(-1);
        return 1;
    case kControlPoseToClearWith: {
        const int index = GetPropertyDialog().GetCurSel(id);
        const std::vector<PoseCache*> poses = PosesInOrder(*this);
        EditFromPage(
            *this,
            [&] {
                // Undoes the numbering of FillGeneralPage: with three poses, row 2 stores the name
                // of poses[1]. Row 0, a negative index or a row past the end clears the name.
                if (index <= 0 || index > static_cast<int>(poses.size()))
                    poseToClearWith = String();
                else
                    poseToClearWith = poses[static_cast<std::size_t>(index - 1)]->GetName();
            },
            [] {});
        return 1;
    }
    case kControlBrowse: {
        // The dialog works on a copy, so Cancel leaves the model's name alone.
        String path = GetName();
        String extension("mdl");
        if (RunFileDialog(kStringSaveModelAs, kStringModelSaveFilter, path, extension,
                          String("MDL"))) {
            NameOwnFile(path);
            FillPropertyPanel(-1);
        }
        return 1;
    }
    default:
        break;
    }
    // Reached only by ids the switch did not take, so a control listed there wins over a surface
    // control with the same id.
    if (SurfaceAttributes::IsPanelControl(id)) {
        // The edit callable returns what OnPanelCommand returned, so EditFromPage receives that
        // result. It captures the parameters by reference and must run before this method returns.
        EditFromPage(
            *this, [&] { return surfaceAttributes.OnPanelCommand(id, notificationCode); },
            [this] {
                Host().Workspace().RequestViewsOfObject(*this,
                                                        WorkspaceHost::ViewRequest::RedrawShaded);
            });
        return 1;
    }
    return BoneCache::HandleCommand(id, notificationCode);
}

void FigureCache::UpdateMenu(ContextMenu& menu) {
    // A change to a child is enough, because the model's file holds its children as well.
    const bool savable = !IsEmbedded() && IsSubtreeModified();
    menu.EnableMenuItem(kCommandSave, savable);
    menu.EnableMenuItem(kCommandRevert, savable);
}

void FigureCache::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    if (controlId != kControlModelIcon || !item || !item->target)
        return;
    // A model without a thumbnail shows the program's icon instead.
    DrawIconButton(*item->target, item->rect, icon ? icon.get() : &ProgramIcon());
}
