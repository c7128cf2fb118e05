#include "foundation/ProjectSeam.h"
#include "foundation/ShellMessages.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "platform/HostServices.h"

namespace {

constexpr int kGroupTreeImage = 4;
constexpr int kGroupContextMenu = 164;
constexpr int kStringGroupNameUsed = 295; // "Group name %1 already used."
constexpr const char* kTemporaryGroupName = "Untitled";

} // namespace

int GroupObject::GetTreeImage() const {
    return surfaceAttributes ? swatchImage : kGroupTreeImage;
}

int GroupObject::GetContextMenuId() const {
    return kGroupContextMenu;
}

void GroupObject::Rename(const String& name) {
    if (name.Equals(kTemporaryGroupName)) {
        if (GetTreeItem())
            Host().ProjectTree().SetItemText(GetTreeItem(), GetTreeItemText().CStr());
        return;
    }
    VeskObject* model = GetParent();
    if (model && model->FindChild(name, kTypeGroupObject)) {
        ShowMessage(FormatString1(LoadStringCopy(kStringGroupNameUsed), name), kMessageInformation);
        if (GetTreeItem())
            Host().ProjectTree().EditItemLabel(GetTreeItem());
        return;
    }
    if (!(options & kGroupTemporary) || !model) {
        SetName(name);
        SetModified();
        return;
    }
    GroupObject* named = new GroupObject;
    if (!named)
        return;
    named->SetName(name);
    for (ListNode* node = controlPoints; node; node = node->next)
        AddCPToList(named->controlPoints, node->item, true);
    model->AppendChild(named);
    named->AddToProjectTree(false);
    named->SetModified();
}

void GroupObject::Select() {
    for (ListNode* node = controlPoints; node; node = node->next)
        node->item->flags |= CP_IN_LIST;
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
    SetCurrentControlPointReference(nullptr);
    for (ListNode* node = controlPoints; node; node = node->next)
        node->item->flags &= ~CP_IN_LIST;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(*this));
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::ReleaseInViews);
    if (options & kGroupTemporary)
        delete this;
}

int GroupObject::Delete() {
    const bool temporary = (options & kGroupTemporary) != 0;
    // The project lets go of its current object first, so that it never keeps a deleted one.
    ProjectSeam* project = GetProjectSeam();
    if (project && HasFlags(ObjectFlags::Selected))
        project->DeselectCurrentObject(true);
    else
        Deselect();
    if (!temporary)
        delete this;
    return 0;
}
