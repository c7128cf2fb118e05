// The view of a model window: it draws the document's figure through a model render context,
// switches between the modeling and bones view modes, keeps the main frame's Tools bar in step
// with the active view's mode, and makes the manipulator of the object that becomes current.
#pragma once

#include "render/ViewKinds.h"
#include "shell/core/CVeskView.h"

#include <cstdint>
#include <memory>

class Bone;
class BoneCache;
class CFigureDoc;
class ControlPoint;
class Figure;
class FigureCache;
struct IconImage;
class SegmentCache;

// Render to a file (33065) opens the render panel over the view; the views derived from this
// one inherit it.
class CFigureView : public CVeskView {
public:
    // Its render context is a model one, in modeling mode.
    CFigureView();
    // The refresh no longer takes this view for the one it prepared last.
    ~CFigureView() override;

    CFigureDoc* GetFigureDocument() const;
    Figure* GetFigure() const;

    // Every bone is transformed again at the next draw and a stored bone pick is forgotten; a
    // shown window draws at once.
    void OnSize(int cx, int cy) override;
    // The posed-segment marks follow the view mode, then the view draws.
    void OnDraw() override;
    // In bones mode the model's bones are drawn over its picture, before the handles.
    void DrawOverlays() override;
    // An activated view whose mode is not the one the Tools bar was filled for fills it again.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // The cursors of adding (points, locked points, bones), grouping, the lasso, rendering and
    // picking a constraint's target, each after the mode's status text.
    bool SetModeCursor() override;
    // A model with splines opens fitted to its content; an empty one at (smaller side) / 30.
    void SetInitialZoom() override;
    // Fits the view to the content bounds, with a tenth to spare; nothing for a figure without
    // bones or a box under 0.001 both ways.
    void ZoomToFit() override;
    // Zoom with Ctrl and Shift fits the view to what the current manipulator edits (a bone's
    // box, a group's box) and draws; without a manipulator the zoom stays. Otherwise as in
    // every view.
    void OnZoom() override;
    void ZoomToSelection();
    // Snap To Grid: every point of the current group to the nearest point of the view's grid;
    // no undo step and no modified mark. Enabled in modeling and muscle modes with a group.
    void OnSnapToGrid();
    int GetWindowKind() override { return kWindowKindFigure; }
    // In bones mode a stored bone gets its bone-cache manipulator; other objects as any view.
    void OnObjectSelected(VeskObject* object) override;
    // The manipulator of the object, a stored bone's included, goes with its grab.
    void OnObjectReleased(VeskObject* object) override;

    // ---- mouse (CFigureViewInput.cpp): by the command mode and the view mode, a press goes to
    // a manipulator's handle, the control-point pick, the bone pick, the rubber band or the
    // view's own drags. Alt with the left button stands for the right, as in every view.
    void OnLeftButtonDown(int x, int y) override;
    // A model file (".mdl" in any case) from the library browser is merged into the model at
    // the drop point, its points the selection; no project object is taken.
    bool CanDropFile(const String& path) override;
    void DropFile(const String& path, int x, int y) override;
    bool CanDropObject(VeskObject*) override { return false; }
    void DropObject(VeskObject*, int, int) override {}
    void OnLeftButtonUp(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    // Enter (Deselect All), Tab (Group Connected) and Delete are the view's own keys: in the
    // panels' fields, the tree and the lists they keep their meaning.
    void OnKeyDown(int key) override;

    // The bone of the document's figure under the point, nearest the eye, handles before lines;
    // after a pick at the same place without a new press, the one behind it. A pick is
    // stored in the view (view flag 0x1). Null when none.
    Bone* PickBone(int x, int y);
    // The same, its stored bone then selected in the project tree.
    Bone* PickBoneAndSelect(int x, int y);
    // The bone under the point among every object of the document's scene; nothing stored.
    Bone* PickSceneBone(int x, int y);
    // The bone the view's manipulator edits (a bone manipulator's, a bone-cache manipulator's),
    // its stored bone, and that when it is a segment; null otherwise.
    Bone* GetManipulatedBone() const;
    BoneCache* GetManipulatedBoneCache() const;
    SegmentCache* GetManipulatedSegment() const;

    // ---- the control-point drag (FigurePointDrag.cpp)
    // The point under the last mouse point becomes current (with Shift its stack toggles, with
    // Ctrl it joins the selection) and, without either, a drag of the group begins; true when
    // a point was picked.
    bool PickAndDragControlPoint();
    void BeginControlPointDrag();
    // One step: the group follows the mouse in the view plane at the drag's depth.
    void DragControlPoints();
    void EndControlPointDrag();

    // ---- Group Mode (FigureRubberBand.cpp): a band drawn from the press, selecting what it
    // encloses at the release; in bones mode it gives the points to the edited segment.
    void BeginRubberBand();
    void RubberBandStep();
    void EndRubberBand();
    // The visible points whose window positions lie in the rectangle, borders included: a new
    // selection, or, `additive` (Shift), taken out of the selection with their stacks.
    void SelectInRect(int x1, int y1, int x2, int y2, bool additive);
    // Group Connected (32874).
    void OnGroupConnected();

    // The view-space box of the model's shown segments (their points, or their boxes when drawn
    // as bound boxes), grown into min/max; false for a figure without bones.
    bool GetContentBounds(Vec2& minimum, Vec2& maximum);

    // Modeling Mode: every document figure is evaluated again, the Tools bar takes the modeling
    // tools, the view draws. Nothing when the view is in modeling mode already.
    void OnModelingMode();
    // Bones Mode: the Tools bar takes the bones tools; a first bone never placed is laid along
    // its control points; the view draws. Nothing when the view is in bones mode already.
    void OnBonesMode();
    // The main frame remembers this view's mode and its Tools bar takes the mode's tools.
    void FillToolsBarForMode();

    // The figure's bones take this view's matrices and the model is evaluated for this view, as
    // every reading of the points' window positions needs; false without a figure or context.
    bool PrepareFigureForView();
    bool IsInViewMode(int mode) const;

    // Remembered camera and light view kinds, for the choreography view.
    std::int16_t cameraViewKind = kFirstCameraViewIndex;
    std::int16_t lightViewKind = kFirstLightViewIndex;
    // The last bone pick: its point and depth (valid while view flag 0x1 is set).
    int bonePickX = 0, bonePickY = 0;
    float bonePickDepth = 0;

    // ---- the spline edits (FigureSplineInput.cpp)
    // Add Mode (32781): adding points in modeling mode, bones in bones mode.
    void OnAddMode();
    // Insert (32804): a point a third of a tangent from the current point, by the add direction.
    void OnInsert();
    // Delete (32800), which the action and choreography views inherit: in modeling mode the
    // selected points (one undo step); in bones mode the model itself only beeps; otherwise the
    // project's current object is deleted.
    void OnDelete();
    // Deletes the selected points into the step being recorded.
    std::uint32_t DeleteSelectedCPs();
    // The press of Add Mode: a point added where the mouse is (to the segment or spline end
    // under it, else as a new spline of two points), then dragged by its group's translate
    // handle in edit mode.
    void AddModeLButtonDown();
    // The click of Add Lock Mode: the next point of the spline being laid (the first click
    // starts one), which then follows the mouse.
    void AddLockClick();
    // A move in Add Lock Mode: the floating point follows the mouse once a spline is started.
    void AddLockStep();
    // The dragged current point attached to what lies under it; 1 when attached.
    int AttachCurrentPoint();
    // Leaving Add Lock Mode: the point that followed the mouse since the last click goes, when
    // it is still the one selected; nothing else does.
    void EndAddLock();
    // Set by Add Lock Mode: the next click starts a new spline.
    static bool startsNewSpline;
    // The point the last Add Lock click made to follow the mouse; only compared, never read.
    static const ControlPoint* addLockFollower;

    // ---- hiding and draw modes (FigureHiding.cpp)
    // Hide (32805): with hiding on and without Shift every point shows again; otherwise every
    // point outside the current group and its stacks is hidden and the group let go.
    void OnHide();
    // Hide More (33071): always hides around the current group.
    void OnHideMore();
    // Lasso Mode (32852): command mode 9; the next click starts a new lasso.
    void OnLassoMode();
    // ---- the lasso (FigureLasso.cpp)
    // A left click in Lasso Mode at the last mouse point: the first of a new lasso lets the
    // selection go (not with Ctrl, Alt or in bones mode); a click within 3 pixels of the first
    // vertex, once another vertex exists, closes the lasso and selects.
    void LassoClick();
    // A move without buttons: the rubber line from the latest click follows the mouse.
    void TrackLassoLine();
    // The visible points the closed lasso encloses become the current group (remove mode:
    // leave it, whole stacks; bones mode: go to the edited segment). The lasso is freed,
    // also when its table cannot be made (nothing selected). Answers 0.
    int LassoSelect(int removeMode);

    // ---- the render modes (FigureRegionRender.cpp)
    // Render Mode (33057) and Progressive Render Mode (33097): command modes 10 and 13.
    void OnRenderMode();
    void OnProgressiveRenderMode();
    // The right drag of the render modes: a dotted band from the press; at the release the
    // region it spans is rendered, or, with Alt and no drag, the view's menu opens.
    void BeginRenderRegion();
    void TrackRenderRegion();
    void EndRenderRegion();
    // The context takes the inclusive rectangle of the view as its buffer and the view's time,
    // scene and viewpoint; progressive in command mode 13. 0 when its buffer cannot be made.
    int SetupRegionRender(RenderInfo& context, int left, int top, int right, int bottom);
    // Renders the inclusive rectangle with the final renderer on a worker, Escape stopping it;
    // a finished render that was not progressive is presented at the rectangle. Nothing when a
    // context cannot be made.
    void RenderRegion(int left, int top, int right, int bottom);

    // ---- Create Icon (FigureCreateIcon.cpp)
    // The model's icon is made anew from the view (none when the render fails) and the model
    // marked modified in every case.
    void OnCreateIcon();
    // The view, fitted into 32 by 32 pixels, rendered with the final renderer on white into
    // `icon`; left null when the context cannot be made or the render fails.
    void BuildModelIcon(std::unique_ptr<IconImage>& icon);

    // The bone the draw-mode commands change: the current bone definition, the bone of the
    // current skeletal channel, else the model's first segment.
    BoneCache* GetDrawModeTarget() const;
    // A draw-mode command by its code (1 Vector, 2 Bound, 3 Curved, 4 Invisible, 5 Toggle
    // Shading, 6 Toggle Wireframe); with Shift the whole subtree of the target.
    void SetDrawModeOfTarget(int code);
    void SetDrawModeOfSubtree(int code);

    // Undo and Redo: the current object is deselected first, then the model's undo list walks
    // one step.
    void OnUndo();
    void OnRedo();

protected:
    // A derived view's own render context (owned) in place of the model one.
    explicit CFigureView(RenderInfo* renderContext);

private:
    void AddModeCommands();
    void AddSplineCommands();
    // Undo 57643 and Redo 57644 with their updates, and the states of Peak and Smooth.
    void AddEditCommands();
    // The commands of the current control-point group (FigureGroupCommands.cpp).
    void AddGroupCommands();
    void AddHidingCommands();
    void AddRenderModeCommands();
    void AddCreateIconCommand();
    // The lasso's edges, and with `withRubberLine` the line to the mouse, over the picture.
    void ShowLassoLines(bool withRubberLine);
    // The page refresh, the figure's shaded flag after Toggle Shading, and the redraw.
    void FinishDrawModeChange(BoneCache& target, int code);
    // The document's model while the view is in modeling mode; null otherwise.
    FigureCache* ModelInModelingMode() const;
    // The states of Cut, Copy, Paste, Fonts, Lathe, Extrude Mode and Flip Normals
    // (FigureGeometryUpdates.cpp).
    void AddGeometryUpdates();
    // The selection commands with their updates (FigureSelectionCommands.cpp).
    void AddSelectionCommands();
    // What every press begins with: the last mouse point, and the bones and the evaluation
    // made current for this view.
    void BeginPress(int x, int y);
    // One step of a left-button drag in the model view's own modes (a handle of the view's
    // modes, the point drag of Add mode, the band, the lock line); false where the mode leaves
    // the move to the base view.
    bool LeftDragStep(int x, int y);
    // One step of a right-button drag: the band, or the region of a render mode.
    void RightDragStep();
    void OnEditModeLeftButtonDown(int x, int y);
    void OnBonesEditLeftButtonDown(int x, int y);
    // A press that hit nothing: the current object is let go (or, where view flag 0x8 asks
    // for it, only noted).
    void OnEmptyClick();
    // A press that picked no point or bone: the rotoscope under it, else an empty click.
    void OnMissedPick(FigureCache* model, int x, int y);
};
