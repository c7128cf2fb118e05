// A control-point group in the project tree: its picture and colour swatch, its renaming,
// selection, deselection and deletion, and the path it makes of the current point's spline.
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "materials/SurfaceAttributes.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/Path.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

#include <string>

namespace {

// Ties a group to its tree item and to the views that show it. Selecting flags the group's points
// and has the views redraw and build their handles; deselecting undoes this and ends a temporary
// group, so deletion runs through deselection and copies what it needs beforehand. Renaming a
// temporary group leaves a named copy with the same points in the model. The current control
// point, shared with the rest of the program, decides whether a path can be made and from which
// spline.
constexpr int kGroupTreeImage = 4;
constexpr int kGroupContextMenu = 164;
constexpr const char* kTemporaryGroupName = "Untitled";

constexpr int kSwatchSize = TreeImagePicture::kSize;
// The swatch's outline, (1, 2) to (14, 12), is dashed by these white pixels.
constexpr int kSwatchDashes[][2] = {{3, 2},   {6, 2},  {9, 2},  {12, 2}, {14, 4}, {14, 7}, {14, 10},
                                    {12, 12}, {9, 12}, {6, 12}, {3, 12}, {1, 10}, {1, 7},  {1, 4}};
constexpr std::uint32_t kSwatchWhite = 0xffffff;

// A colour channel as the colour well packs it: rounded, kept to its low 8 bits.
std::uint32_t SwatchByte(float channel) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 128 and 1.0 gives 255.
    return std::uint32_t(int(channel * 255 + 0.5f)) & 0xff;
}

// Red ends up in the high byte: a diffuse colour stored as 0, 0, 1 fills the box with 0xff0000.
// Only pixels inside the box are marked opaque.
void DrawGroupSwatch(const SurfaceAttributes& attributes, TreeImagePicture& picture) {
    picture = TreeImagePicture();
    // The diffuse colour is kept blue, green, red.
    const std::uint32_t fill = SwatchByte(attributes.diffuseColor[2]) << 16 |
                               SwatchByte(attributes.diffuseColor[1]) << 8 |
                               SwatchByte(attributes.diffuseColor[0]);
    for (int y = 2; y <= 12; ++y) {
        for (int x = 1; x <= 14; ++x) {
            const bool outline = x == 1 || x == 14 || y == 2 || y == 12;
            picture.pixels[y * kSwatchSize + x] = outline ? 0 : fill;
            picture.opaque[y * kSwatchSize + x] = 1;
        }
    }
    // Drawn last, because the dashes overwrite black outline pixels.
    for (const auto& [x, y] : kSwatchDashes)
        picture.pixels[y * kSwatchSize + x] = kSwatchWhite;
}

} // namespace

int GroupObject::GetTreeImage() const {
    return surfaceAttributes ? swatchImage : kGroupTreeImage;
}

int GroupObject::GetContextMenuId() const {
    return kGroupContextMenu;
}

void GroupObject::UpdateMenu(ContextMenu& menu) {
    menu.EnableMenuItem(kCommandCreatePath, GetCurrentControlPoint() != nullptr);
}

void GroupObject::Rename(const String& name) {
    if (name.Equals(kTemporaryGroupName)) {
        // The edited label is put back from the group's own text, as the name itself is left
        // alone.
        if (GetTreeItem())
            Host().ProjectTree().SetItemText(GetTreeItem(), GetTreeItemText().CStr());
        return;
    }
    VeskObject* model = GetParent();
    const bool inUse = model && model->FindChild(name, kTypeGroupObject);
    // Only a temporary group in a model, given a free name, goes on to the copy below; the others
    // are renamed in place or refused.
    if (inUse || !(options & kGroupTemporary) || !model) {
        TakeNewName(name, inUse, kStringGroupNameUsed);
        return;
    }
    GroupObject* named = new GroupObject;
    if (!named)
        return;
    named->SetName(name);
    // The copy lists the same points in the same order. Neither list owns them, so either group
    // can go without the other.
    for (ListNode* node = controlPoints; node; node = node->next)
        AddCPToList(named->controlPoints, node->item, true);
    model->AppendChild(named);
    named->AddToProjectTree(false);
    named->SetModified();
}

void GroupObject::Select() {
    // The flag sits on the point itself, and the group's transforms read it to move a stack with
    // several listed members once.
    for (ListNode* node = controlPoints; node; node = node->next)
        node->item->flags |= CP_IN_LIST;
    // The redraw marks must be set before the views draw and cleared right after.
    InvalidateCPs(kInvalidateSetRedraw);
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(*this));
    InvalidateCPs(kInvalidateClearRedraw);
    using Request = WorkspaceHost::ViewRequest;
    for (Request request :
         {Request::ResetDirtyRectsFirstEmpty, Request::RefreshModelViews, Request::SelectInViews,
          Request::UpdateManipulators, Request::RenderDirty})
        workspace.RequestViewsOfObject(*this, request);
}

void GroupObject::Deselect() {
    // Without a current point, Create Path is greyed and CreatePath does nothing.
    SetCurrentControlPointReference(nullptr);
    for (ListNode* node = controlPoints; node; node = node->next)
        node->item->flags &= ~CP_IN_LIST;
    // The views drop the group's handles before they redraw, or the redraw draws them again.
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::ReleaseInViews);
    workspace.RedrawViews(workspace.DocumentsShowing(*this));
    // Must stay the last step: a caller may not touch a temporary group after this call.
    if (options & kGroupTemporary)
        delete this;
}

int GroupObject::Delete() {
    // Both answers and the model are read now, since the deselection below frees a temporary group
    // and its members with it.
    const bool temporary = (options & kGroupTemporary) != 0;
    const bool hadAttributes = surfaceAttributes != nullptr;
    auto* model = dynamic_cast<FigureCache*>(GetParent());
    // The project lets go of its current object first, so that it never keeps a deleted one.
    ProjectSeam* project = GetProjectSeam();
    if (project && HasFlags(ObjectFlags::Selected))
        project->DeselectCurrentObject(true);
    else
        Deselect();
    // A temporary group is already gone here, and deleting it again would free it twice.
    if (!temporary)
        delete this;
    // From here on only locals are used. The model assigns attributes anew once the group no
    // longer counts, and the shaded views then redraw.
    if (hadAttributes && model) {
        model->AssignGroupAttributes();
        Host().Workspace().RequestViewsOfObject(*model, WorkspaceHost::ViewRequest::RedrawShaded);
    }
    return 0;
}

void GroupObject::UpdateTreeIcon() {
    if (surfaceAttributes) {
        TreeImagePicture swatch;
        DrawGroupSwatch(*surfaceAttributes, swatch);
        ProjectTreeHost& tree = Host().ProjectTree();
        // Zero means no swatch has been added yet. Later colour changes replace the picture under
        // the same index, so the item's image number stays valid.
        if (swatchImage != 0)
            tree.ReplaceImage(swatchImage, swatch);
        else
            swatchImage = tree.AddImage(swatch);
    }
    UpdateTreeItemIcon();
}

void GroupObject::CreatePath() {
    ControlPoint* first = GetCurrentControlPoint();
    auto* model = dynamic_cast<FigureCache*>(GetParent());
    if (!first || !model)
        return;
    // Goes back to the start of the spline, so the path doesn't depend on which point was clicked.
    // Stopping before a predecessor flagged CP_LOOP_END keeps the walk from circling a closed
    // spline.
    while (first->prev && !(first->prev->flags & CP_LOOP_END))
        first = first->prev;
    const String stem = LoadStringCopy(kStringPath);
    String name;
    // Gaps are filled: with Path1 and Path3 in the model, the new one becomes Path2.
    for (int n = 1;; ++n) {
        name = String::Concat(stem, String(std::to_string(n).c_str()));
        if (!model->FindPathByName(name))
            break;
    }
    auto* path = new Path;
    path->spline = first;
    path->SetName(name);
    model->InsertChildByType(path);
    path->AddToProjectTree(false);
}
