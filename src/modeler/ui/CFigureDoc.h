// The document of a model window: a private scene holding one placed figure of a model of the
// project's "Objects" folder. The model belongs to the project and outlives the document; the
// scene and its figure belong to the document.
#pragma once

#include "shell/core/CVeskDoc.h"

class Action;
class ControlPoint;
class Figure;
class FigureCache;
class GroupObject;
class SegmentCache;
struct ListNode;
struct Vec3;

class CFigureDoc : public CVeskDoc {
public:
    // Save (57603) with its update and Save As (57604).
    CFigureDoc();
    // Deletes the scene, and the figure with it.
    ~CFigureDoc() override;

    // A new model "Model<n>" of the current project (a new "Project1" when none is open) in a
    // new scene; false, nothing linked, when no model or scene could be made.
    bool OnNewDocument() override;
    // The model of the file, found in the current project (a new "Project1" when none is open)
    // or loaded into its "Objects" folder, in a new scene; the file heads the recent files.
    // False, nothing linked, when the file is no model ("Invalid model file: %1") or no scene
    // could be made.
    bool OnOpenDocument(const std::string& path) override;
    // A new scene with a placed figure of `model`, current in its scene and showing its bones'
    // own draw modes; the document takes the model's name as its path (into the recent files
    // when asked) and the model's tangents are computed again. False when memory ran out.
    bool BuildModelScene(FigureCache* model, bool addToRecentFiles);

    // The model, not the figure.
    VeskObject* GetRootObject() override;
    bool IsDocumentOf(const VeskObject* object) override;
    // The window closes with its model.
    bool DependsOnObject(const VeskObject* object) override;
    VeskObject* GetWindowRecordObject() override { return GetRootObject(); }

    FigureCache* GetModel() const;
    // The action that muscle-mode edits key into: none in a model window.
    virtual Action* GetCurrentAction() const { return nullptr; }
    // The action that a muscle-mode bias change keys into: the current one, unless the
    // document finds or makes another.
    virtual Action* GetBiasTargetAction() { return GetCurrentAction(); }
    // The control points of the project's current group: the selection of every modeling
    // command; null while the current object is no group.
    ListNode* GetCurrentGroupCPs() const;

    // ---- edits (CFigureDocEdits.cpp)
    // After a structural edit: the model's patches are found and its bone tree recomputed
    // again, it is marked modified, the figure is evaluated again and every view renders
    // afresh.
    void ModelChanged(int);
    // Recorded on the undo list: the point leaves its stack; a hook whose host segment is gone
    // is unhooked and detached; ValidateHooks checks every hook of the model.
    void DetachPoint(ControlPoint* point);
    void CheckHook(ControlPoint* hook);
    void ValidateHooks();

    // ---- the spline network (FigureSplineEdits.cpp)
    // A point at `position` (model space) added to the current point, after it or before it by
    // the add-direction flag; with `extend` 0 a new spline of two points at that place in the
    // empty node `node`. The point that goes on becomes the only selected and current point.
    // 1 when added; 0, the current object deselected, when nothing could be added.
    int AddControlPoint(const Vec3& position, ListNode* node, int extend);
    // The world point in the model space of the segment a point added now goes to, through the
    // frame the figure's last evaluation gave that segment: a placed figure, a path object
    // above all, stands elsewhere than its model's origin.
    Vec3 ModelPointAt(const Vec3& world);
    // Deletes the selected points (the caller records the step marker), deselects, and answers
    // the model's last CPID, set back to the greatest one left.
    std::uint32_t DeleteSelectedCPs();
    // Break (32803) and Detach Point (32951) on the current point.
    void OnBreak();
    void OnDetachPoint();
    // The figure's bones and evaluation made current for each modeling or muscle view.
    void PrepareViewsForEdit();

    // ---- the spline clipboard (FigureClipboardCommands.cpp)
    // Copy: the current group's pieces of spline as the clipboard's splines, with copies of the
    // model's image maps. 1 when copied; 0, the clipboard empty, when memory ran out.
    int CopySelectionToClipboard();
    // Paste: copies of the clipboard's splines moved by `offset` join the model as one undo
    // step and become the selection. Into a model without splines they keep their identifiers
    // and bring the clipboard's image maps; otherwise they are numbered after the model's
    // greatest. 0, nothing appended and the step left empty, when memory ran out.
    int PasteSplines(const Vec3& offset);
    void OnCopy();
    // Copy, then the selection is deleted as one step even when the copy failed.
    void OnCut();
    void OnPaste();
    // The font dialog, whose choice nothing uses.
    void OnFonts();

    // ---- the geometry commands (FigureGeometryCommands.cpp)
    // Lathe: the current point's spline swept about the Y axis of the current group's frame
    // (of the world for a group of one point) into "Lathe Precision" sections, one undo step.
    void OnLathe();
    // Extrude: the selection's pieces copied and connected to their sources, one undo step;
    // the copies become the selection with the first of them current.
    void OnExtrude();
    // Flip Normals: every patch whose four corners are selected is turned round; not undone.
    void OnFlipNormals();

    // ---- the selection of control points (FigureSelection.cpp)
    // The listed points join the current group, or make a new temporary group "Untitled" that
    // becomes current; the list's nodes are freed and the list left empty. Nothing for an
    // empty list.
    void MakeGroupFromCPs(ListNode*& list);
    // The point becomes the current one (null: none). Without a current group a point makes
    // a temporary group of its own. `direction` 0 or 1 sets the model's add-direction flag,
    // -1 leaves it.
    void SetCurrentControlPoint(ControlPoint* point, int direction);
    // Takes one point out of the current group; nothing without one.
    void RemoveFromCurrentGroup(ControlPoint* point);
    // The stack at the current point joins the selection when whether some member of it is
    // selected equals `flag`; otherwise it leaves the selection and no point stays current.
    void GroupCurrentSpline(bool flag);
    // Steps the current point through its stack, each member in both add directions.
    void SelectNextControlPoint();
    void SelectPreviousControlPoint();
    // Every view draws the current group's points and splines again (FigureRefresh.cpp); 0
    // without a current group or a figure, else 1.
    int RefreshViews(int flags);
    // The bones-mode views' contexts hear that the object's bone changed.
    void NotifyBonesModeViews(VeskObject* object, int value);

    Figure* figure = nullptr;

private:
    // Peak, Smooth, Import Segment and Import Model.
    void AddEditCommands();
    void AddSplineCommands();
    void AddClipboardCommands();
    void AddGeometryCommands();
    // The current point's segment, else the model's current segment, else (becoming the
    // current one) the definition of the figure's first segment; null when there is none.
    SegmentCache* SegmentForNewPoints(ControlPoint* current);
    // Peak or Smooth the current group's points, as one undo step.
    void SetSelectionSmooth(bool smooth);
    void OnImportSegment();
    void OnImportModel();
    // A new temporary group of the model, holding the points, made the project's current object.
    void AdoptNewGroup(GroupObject* group);
};
