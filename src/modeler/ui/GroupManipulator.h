// The handles of the current control-point group in a model view: a box around the points in
// the group's own frame whose corners scale the group about its pivot, the inside of the box
// (or the point itself, for a one-point group) that translates it, three short lines along the
// group's axes, and two bias handles on the current point. Drags move the stored positions of
// the points in modeling mode.
#pragma once

#include "manipulators/DragGeometry.h"
#include "shell/core/Manipulator.h"

class Action;
class CFigureView;
class ControlPoint;
class FigureCache;
class GroupObject;

// The property page of the group's offsets, scalings, rotations and bias.
constexpr int kGroupPage = 196;

class GroupManipulator : public Manipulator {
public:
    // Handles 0-7 are the box corners (in the order of the group's box corners), 8 and 9 the
    // bias handles, 10 the translate handle. Only the corners are counted for the base class.
    enum : int { kInBiasHandle = 8, kOutBiasHandle = 9, kTranslateHandle = 10 };
    enum : int { kPartCorner = 0, kPartTranslate = 1, kPartInBias = 2, kPartOutBias = 3 };

    GroupManipulator(GroupObject* group, CFigureView* view);

    // A one-point group: its point within 8 pixels. Otherwise a visible bias handle nearest
    // the eye, then a corner when the box is large enough on screen, then the inside of the box.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    // An arrow moves the group one pixel (one grid step with Snap To Grid, one unit with Ctrl);
    // with Shift that step s scales it by (100 + s) / 100 on each world axis.
    int Nudge(int commandId) override;
    // World space to the view's space: the handles are kept in world space.
    Matrix34 GetHandleMatrix() const override;
    // The group frame to the view's space.
    Matrix34 GetAxisMatrix() const override;
    void GetPivot(Vec3& pivot) const override { pivot = GetGroupPivot(); }
    bool CanTranslate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanRotate() const override { return true; }
    // Every view whose manipulator edits this group gets one of the mode's kind for it. This
    // manipulator may be replaced too, so nothing of it is used once its view has the new one.
    void SetStandardMode() override;
    void SetTranslateMode() override;
    void SetScaleMode() override;
    void SetRotateMode() override;
    // The handles placed again; in the active view a group without a pivot of its own has its
    // pivot put back at the box centre.
    void LayoutHandles() override;

    virtual void PlaceHandles();
    virtual int GetHandleCount() const { return 11; }

    // The box corners of the group for this view, with the edge lengths.
    void ComputeBox();
    void MovePivot(const Vec3& offset);
    Vec3 GetGroupPivot() const;
    const Vec3* GetCorners() const { return corners; }
    // Whether the corner handles span more than five handle sizes in the view.
    bool IsBoxLargeEnough() const;

    // The group transforms, each ending in the group's redraw; the property pages use them too.
    // In modeling mode: a step of the model's undo list that takes back a move of the group's
    // points (a marker and the points' places), the start of a drag or of a typed change.
    void RecordMoveStep();
    void MoveGroup(const Vec3& offset);
    // Records the undo step of a scale and keeps the positions every scale step starts from.
    void BeginScale();
    // Factors absolute for the whole drag: every step starts from what BeginScale kept.
    void ScaleGroup(const Vec3& factors);
    void Rotate(const Matrix34& rotation);
    // Keep the handles of the other views' manipulators of the same group in step.
    void OffsetHandlesInAllViews(const Vec3& offset, int first, int last);
    void TransformHandlesInAllViews(const Matrix34& change, int first, int last);
    void RedrawGroup();

    // ---- the bias handles (GroupBiasHandles.cpp), shown with Show Bias Handles only
    // Handles 8 and 9 on the current point's sides that have a neighbour, 10 on the point.
    void PlaceBiasHandles();
    // Sets up a gamma drag, with kMouseControl an alpha drag, with kMouseShift a magnitude drag
    // of the grabbed bias handle from the point's present state.
    void BeginBiasDrag(std::uint32_t mouseFlags);

    GroupObject* group = nullptr;
    CFigureView* figureView = nullptr;
    ScreenDepthDrag depthDrag;
    Vec3 lastDragPoint{0, 0, 0};
    Vec3 dragOffset{0, 0, 0};
    DragProjector axisDrag;
    Vec3 grabStart{0, 0, 0};
    Vec3 savedHandlePositions[31];
    // The box corners when a scale began: the forms whose handles 0-7 are not the corners
    // scale their box from these.
    Vec3 savedCorners[8];
    Vec3 grabLocal{0, 0, 0};
    int singlePoint = 0;
    Vec3 corners[8];
    float minEdge = 0;
    float maxEdge = 0;
    float savedMaxEdge = 0;
    DragProjector gammaDrag;
    DragProjector alphaDrag;
    Vec3 biasAxis{0, 0, 0};
    Vec3 biasNormal{0, 0, 0};
    Vec3 biasTangent{0, 0, 0};
    float startMagnitude = 1;
    float startDistance = 0;
    Vec3 magnitudeOrigin{0, 0, 0};
    std::uint32_t biasDragKeys = 0;
    // World directions into the frame of the current point's bone during a bias drag.
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

protected:
    // For the mode forms: the group and view kept, `handleRecords` handles of their own left
    // for them to fill, no layout yet.
    GroupManipulator(GroupObject* group, CFigureView* view, int handleRecords);

    // The model's bones and evaluation made current for this view; false without them.
    bool PrepareModel() const;
    FigureCache* Model() const;
    bool IsModeling() const;
    // In muscle mode the document's action that the drags key, else null.
    Action* MuscleAction() const;
    // The whole frame of the view's time, at which scaling and turning key.
    int MuscleFrame() const;
    // Whether this view is the active view of the program.
    bool IsActiveView() const;
    void DrawAxisLine(std::uint32_t drawFlags, const Vec3& axis, int schemeIndex);
    // The point's world position (its bone's posed frame).
    static Vec3 WorldPositionOf(ControlPoint& point);
    void HideBiasHandles();
    // The bias handles placed when the current point has tangents to bias.
    void PlaceBiasHandlesOfCurrentPoint();
    // One step of a bias drag; a change of Shift or Ctrl starts the drag again from here.
    void DragBias(std::uint32_t mouseFlags, int x, int y);
    void DrawBiasHandles(std::uint32_t drawFlags);
};

// The bias-angle warp: the angle between two directions (degrees) bent so that 0, 45 and 90
// stay and the values between lean toward 45. Directions of no length stay as they are.
float WarpAngleBetween(Vec3 a, Vec3 b);
// The same warp of an angle given in degrees.
float WarpTangentAngle(float degrees);
