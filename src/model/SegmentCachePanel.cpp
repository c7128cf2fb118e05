// A segment in the workspace: its caption, pages, menu and default command, the Boolean Cutter
// box, Select Control Points, and deleting a segment from the model.
#include "model/SegmentCache.h"

#include "choreography/ScriptObject.h"
#include "foundation/PageEdit.h"
#include "foundation/ProjectSeam.h"
#include "foundation/ProjectTree.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Connects a segment definition to its property pages, its menu and the model around it. Commands
// and page calls go through the bone's own handling as well, and the segment adds its cutter box
// and its point selection. Changes that reach beyond the segment are carried on to the model: its
// boolean flag follows the cutter box, and a deletion hands over the points before the skeleton,
// the borders and the placed instances are rebuilt.
constexpr int kSegmentMenu = 159;
constexpr int kSegmentBonePage = 188;
constexpr int kControlBooleanCutter = 1280;

constexpr PropertyPageEntry kSegmentPages[] = {{kStringBone, kSegmentBonePage, 0},
                                               {kStringPosition, 191, 0}};

using SegmentViewRequest = WorkspaceHost::ViewRequest;

void RedrawModelViews(VeskObject& model) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(model));
}

} // namespace

int SegmentCache::GetPropertyTitleId() const {
    return kStringBoneProperties;
}

const PropertyPageEntry* SegmentCache::GetPropertyPages() const {
    return kSegmentPages;
}

int SegmentCache::GetContextMenuId() const {
    return kSegmentMenu;
}

int SegmentCache::GetDefaultCommand() const {
    return kCommandSelectControlPoints;
}

void SegmentCache::InitPropertyPage(int dialogId) {
    BoneCache::InitPropertyPage(dialogId);
    if (dialogId == kSegmentBonePage)
        GetPropertyDialog().ShowItem(kControlBooleanCutter, true);
}

void SegmentCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // A dialogId of -1 stands for whichever page is shown; a request for a page that is not shown
    // is dropped.
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kSegmentBonePage)
        panel.CheckDlgButton(kControlBooleanCutter, IsBooleanCutter() ? 1 : 0);
    BoneCache::FillPropertyPanel(shown);
    panel.RepaintNow();
}

int SegmentCache::HandleCommand(int id, int notificationCode) {
    if (BoneCache::HandleCommand(id, notificationCode))
        return 1;
    switch (id) {
    case kControlBooleanCutter: {
        FigureCache* model = GetModel();
        const bool cutter = GetPropertyDialog().IsDlgButtonChecked(id) != 0;
        EditFromPage(
            *this,
            [&] {
                if (cutter) {
                    options |= kSegmentBooleanCutter;
                    if (model)
                        model->modelFlags |= kModelHasBooleans;
                } else {
                    options &= ~kSegmentBooleanCutter;
                    if (model) {
                        // Another segment may still be a cutter, so the model's flag can't simply
                        // stay cleared: it is dropped first and UpdateHasBooleans then settles it.
                        // Switching a cutter on needs no such search.
                        model->modelFlags &= ~kModelHasBooleans;
                        model->UpdateHasBooleans();
                    }
                }
            },
            [] {});
        return 1;
    }
    case kCommandSelectControlPoints:
        SelectBoneCPs();
        return 1;
    case kCommandCopyAttributes:
    case kCommandPasteAttributes:
        return 1;
    default:
        return 0;
    }
}

void SegmentCache::UpdateMenu(ContextMenu& menu) {
    menu.EnableMenuItem(kCommandPasteAttributes, false);
    if (!controlPoints)
        menu.EnableMenuItem(kCommandSelectControlPoints, false);
}

void SegmentCache::SelectBoneCPs() {
    ListNode* points = nullptr;
    // The group is made from a separate list, whose nodes are freed below whether or not a current
    // group is found; the segment's own list stays untouched.
    for (ListNode* node = controlPoints; node; node = node->next)
        AddCPToList(points, node->item, true);
    WorkspaceHost& workspace = Host().Workspace();
    workspace.MakeGroupFromCPs(*this, points);
    ProjectSeam* project = GetProjectSeam();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    FreeCPList(points);
    if (!group)
        return;
    // Recompute uses baseMatrix to go from model to bone space, so its inverse places the group's
    // frame on the bone.
    group->transform = baseMatrix.InverseRigid();
    group->options |= kGroupHasMatrix;
    for (SegmentViewRequest request :
         {SegmentViewRequest::UpdateManipulators, SegmentViewRequest::Present,
          SegmentViewRequest::ResetDirtyRects, SegmentViewRequest::RedrawBones,
          SegmentViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(*group, request);
}

int SegmentCache::Delete() {
    FigureCache* model = GetModel();
    // The keeper is found before the user is asked, since without another segment the points would
    // have nowhere to go.
    SegmentCache* keeper = model ? model->FindFirstSegmentCache(this) : nullptr;
    if (!keeper)
        return 1;
    if (!CanDelete(true))
        return 0;
    // Each round takes the head node off, so the loop ends when the list is empty and the
    // destructor finds no points left to orphan.
    while (ListNode* node = controlPoints) {
        ControlPoint* point = node->item;
        RemoveCPFromList(controlPoints, point);
        if (point->segment == this) {
            // The node is already gone; with the owner cleared, AssignCP doesn't try to remove the
            // point from this list a second time.
            point->segment = nullptr;
            keeper->AssignCP(point);
        }
    }
    model->InvalidateAllCPs();
    for (BoneCache* child = GetFirstChildCache(); child; child = child->GetNextSiblingCache())
        child->boneFlags &= ~kBoneChained;
    // The selection is dropped while this object still exists, as it may be the selected one.
    if (ProjectSeam* project = GetProjectSeam())
        project->DeselectCurrentObject(true);
    // The parent must be fetched before the deletion. After it only the locals model and parent
    // are used, as no member may be touched any more.
    VeskObject* parent = GetParent();
    delete this;
    if (parent)
        ReinsertObjectItem(*parent);
    model->RecomputeBoneTree();
    // Borders depend on each point's owner, which changed above, so the lists are renewed before
    // the instances are rebuilt from the model.
    model->UpdateSegmentBorders();
    model->RebuildInstances();
    for (InstanceLink* link = model->instances; link; link = link->next) {
        link->instance->UpdateTransforms();
        link->instance->InvalidateFigure();
    }
    RedrawModelViews(*model);
    return 1;
}
