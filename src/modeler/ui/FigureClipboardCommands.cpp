// The model document's Cut, Copy and Paste of control-point selections through the spline
// clipboard, and its Fonts command.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "images/Surface.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "model/TypeCodes.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineCopies.h"
#include "modeler/ui/CVeskFontDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "shell/core/ViewBroadcasts.h"

#include <vector>

namespace {

void DeselectBeforePaste() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

// Copies the list's order into a vector; a null list gives an empty one.
std::vector<ControlPoint*> ListedPoints(ListNode* list) {
    std::vector<ControlPoint*> points;
    for (ListNode* node = list; node; node = node->next)
        points.push_back(node->item);
    return points;
}

// The model's decals give way to copies of the clipboard's, shown in the project tree.
void ReplaceImageMaps(FigureCache& model, Surface* from) {
    // The decals are gathered first and deleted afterwards, since deleting inside the walk would
    // leave it asking a dead child for its next sibling.
    std::vector<VeskObject*> old;
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == kTypeSurface)
            old.push_back(child);
    for (VeskObject* decal : old) {
        static_cast<Surface*>(decal)->FreeEntries();
        delete decal;
    }
    Surface* copies = nullptr;
    CopySurfaceList(from, copies);
    // Takes the copies off the head one by one, which keeps their order. The next sibling must be
    // read before the link is cut, or the rest of the chain would be lost. The link is cut so that
    // AppendChild gets a single decal and not the chain behind it.
    while (Surface* decal = copies) {
        copies = static_cast<Surface*>(decal->GetNextSibling());
        decal->SetNextSibling(nullptr);
        model.AppendChild(decal);
        decal->AddToProjectTree(false);
    }
}

} // namespace

void CFigureDoc::AddClipboardCommands() {
    OnCommand(kCommandCopy, [this] { OnCopy(); });
    OnCommand(kCommandCut, [this] { OnCut(); });
    OnCommand(kCommandPaste, [this] { OnPaste(); });
    OnCommand(kCommandFonts, [this] { OnFonts(); });
}

// Returns 1 when the clipboard holds the new copy and 0 otherwise. The earlier splines are deleted
// before the copy is tried, so a failure leaves no splines on the clipboard.
int CFigureDoc::CopySelectionToClipboard() {
    FigureCache* model = GetModel();
    if (!model)
        return 0;
    SplineClipboard& clipboard = GetSplineClipboard();
    DeleteSplineList(clipboard.splines);
    ListNode** link = &clipboard.splines;
    SplineCopies copies;
    if (!CopyCPsToSplines(link, ListedPoints(GetCurrentGroupCPs()), copies, *model)) {
        DeleteSplineList(clipboard.splines);
        return 0;
    }
    FreeSurfaceList(clipboard.surfaces);
    // The surfaces are taken off the patches only while they are copied. AttachSurfacesToPatches
    // and AssignGroupAttributes put the model back in order afterwards, so a return added between
    // them would leave the patches without their surfaces.
    model->DetachSurfacesFromPatches();
    CopySurfaceList(model->firstSurface, clipboard.surfaces);
    // The clipboard outlives the model it was copied from: its maps name no parent.
    for (VeskObject* decal = clipboard.surfaces; decal; decal = decal->GetNextSibling())
        decal->SetParent(nullptr);
    model->AttachSurfacesToPatches(true);
    model->AssignGroupAttributes();
    return 1;
}

void CFigureDoc::OnCopy() {
    CopySelectionToClipboard();
}

void CFigureDoc::OnCut() {
    FigureCache* model = GetModel();
    if (!model)
        return;
    // The copy has to be taken while the selected points still exist.
    CopySelectionToClipboard();
    AddUndo(*model, UndoType::Marker);
    DeleteSelectedCPs();
}

void CFigureDoc::OnPaste() {
    // With a zero offset the copies land exactly on the positions they were copied from.
    PasteSplines(Vec3(0, 0, 0));
}

// Appends copies of the clipboard's splines to the model, moved by the offset, and makes them the
// current group. Returns 1 on success and 0 without a model or when the copy fails. An empty model
// also takes over the clipboard's point numbers and decals.
int CFigureDoc::PasteSplines(const Vec3& offset) {
    FigureCache* model = GetModel();
    if (!model)
        return 0;
    // Asked before the copying, which itself gives the model splines; later on the answer would be
    // no in every successful paste.
    const bool empty = model->splines == nullptr;
    AddUndo(*model, UndoType::Marker);
    std::vector<ControlPoint*> sources;
    // Every point of the clipboard's splines is a source, and each is marked with CP_IN_LIST, as
    // OnExtrude marks its sources for the same copying function.
    for (ListNode* node = GetSplineClipboard().splines; node; node = node->next)
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            point->flags |= CP_IN_LIST;
            sources.push_back(point);
        });
    // This is the link on which the first pasted spline will hang. It is kept apart from the
    // working pointer, so that *end names the first new node after success and the part to delete
    // after failure. The model's older splines lie before it and are not touched.
    ListNode** end = SplineListEnd(*model);
    ListNode** link = end;
    SplineCopies copies;
    if (!CopyCPsToSplines(link, sources, copies, *model)) {
        DeleteSplineList(*end);
        return 0;
    }
    ListNode* const firstPasted = *end;
    DeselectBeforePaste();
    const std::vector<ControlPoint*> made = copies.Copies();
    for (ControlPoint* copy : made) {
        copy->position += offset;
        // A placeholder that numbering always replaces, whatever the model's counter.
        if (!empty)
            copy->cpid = 0;
    }
    ListNode* pasted = ListOfMarkedCopies(made);
    SegmentCache* segment = SegmentForNewPoints(nullptr);
    // In an empty model the copies keep their numbers and the counter catches up: points 3, 7 and
    // 12 set it to 12. In a model with splines those numbers may be taken already, so the copies
    // were set to 0 above and get fresh ones here. Either way this precedes the undo records
    // below.
    if (empty)
        model->greatestCPID = GetGreatestCPID(model->splines);
    else
        AssignMissingCPIDs(model->splines, model->greatestCPID);
    // The pasted splines were put at the end of the list, so the walk from the first of them to
    // the end meets no older spline. Each spline is recorded for undo before its points.
    for (ListNode* node = firstPasted; node; node = node->next) {
        AddUndoElement(*model, UndoType::AddSpline, node);
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (segment)
                segment->AssignCP(point);
            AddUndoElement(*model, UndoType::AddPoint, point);
        });
    }
    // Decals come along only into an empty model; elsewhere the model keeps its own. They are
    // replaced before FindPatches builds the patches anew.
    if (empty) {
        model->patches.Release();
        ReplaceImageMaps(*model, GetSplineClipboard().surfaces);
        model->modelFlags |= kModelPatchesStale;
        model->FindPatches();
    }
    ModelChanged(1);
    InvalidateCPListWithNeighbours(pasted, 0);
    MakeGroupFromCPs(pasted);
    RedrawViewsOfObject(model);
    return 1;
}

void CFigureDoc::OnFonts() {
    CVeskFontDialog dialog;
    dialog.DoModal();
}
