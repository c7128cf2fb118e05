// The view of an action window: the document's scene at the document's time, in the two
// animation modes (Muscle and Skeletal) with the manipulators that key the action, frame and
// keyframe stepping, Lock Bone, the stride-length mode, the Tools bar's tools for its mode and
// a pose dropped from the project tree.
#pragma once

#include "modeler/ui/CFigureView.h"

class ActionCache;
class Bone;
class CActionDoc;
class Path;
class PathFigure;

class CActionView : public CFigureView {
public:
    // Its render context is an action one, in skeletal mode.
    CActionView();

    CActionDoc* GetActionDocument() const;

    // The Tools bar takes the tools of this view's mode when it holds another mode's.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // The stride-length mode's status text and cursor; other modes as the model view.
    bool SetModeCursor() override;
    // The scrub bar spans the action's frames (at least one), the frame bar shows the time.
    void ShowFrameNumber() override;
    float GetViewTime() override;
    // The document's time.
    void SetViewTime(float time);
    int GetWindowKind() override { return kWindowKindAction; }
    // Poses only; files never.
    bool CanDropObject(VeskObject* object) override;
    void DropObject(VeskObject* object, int x, int y) override;
    // Skeletal mode: a skeletal channel shown by a bone of this document gets that bone's
    // manipulator, an action with a stride the stride's; otherwise as the model view.
    void OnObjectSelected(VeskObject* object) override;

    // Keys the pose into the document's action at its time; the model is evaluated for this
    // view again.
    void ApplyPose(VeskObject* pose);
    // The bone of the view's bone manipulator; null without one.
    Bone* GetManipulatedBone() const;

    void OnMuscleMode();
    void OnSkeletalMode();
    void OnNextFrame();
    void OnPreviousFrame();
    void OnNextKeyframe();
    void OnPreviousKeyframe();
    // Next and Previous Object: in skeletal mode the bone after or before the manipulated one in
    // its figure; in muscle mode the current control point through its stack (a group current).
    bool CanStepObject() const;
    void StepObject(bool forward);
    // Toggles the manipulated bone's lock: its channel's stop-chain flag, or the bone's own.
    void OnLockBone();
    // The main frame remembers this view's mode and its Tools bar takes the mode's tools.
    void FillActionToolsBar();

    // ---- mouse (CActionViewInput.cpp). In edit mode a press grabs a handle or picks by the
    // view mode (Skeletal: bones and the stride; Muscle: control points); in the two
    // target-picking modes it sets the current constraint's target; otherwise the model view's.
    // Alt with the left button stands for the right on press and release.
    void OnLeftButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    // The release of a left button pressed with Alt.
    void OnAltButtonUp(int x, int y);
    // The bone under the point, selected; else the stride, which selects the action. Only a
    // bone is answered.
    Bone* PickBoneOrStride(int x, int y);
    // The path of a path object of the scene whose spline has the nearest point under the
    // mouse, with that object; null (and `pathObject` null) when none.
    Path* PickPathSpline(int x, int y, PathFigure*& pathObject);
    // The point under the last mouse point becomes the current one of the current group (Shift
    // or Ctrl extend the group by its spline); false when none is there.
    bool PickControlPoint();
    // Tab: the bone at the last pick point again, so the one behind the last pick.
    void OnGroupConnected();

protected:
    // For views that show another document's scene through a context of their own kind.
    explicit CActionView(RenderInfo* renderContext);

private:
    void AddActionViewCommands();
    void AddInputCommands();
    // One step of the grabbed handle's drag, keying chor channels in a choreography's scene.
    void DragHandleStep(int x, int y);
    void OnSkeletalEditPress(int x, int y);
    void OnMuscleEditPress(int x, int y);
    // A press that picked nothing: the action's rotoscope under it, else the empty click.
    void OnNothingPicked(int x, int y);
    void SelectStride(ActionCache& cache);
    void PickConstraintTarget(int x, int y);
    void PickConstraintPath(int x, int y);
    // The document's scene belongs to a choreography of the project.
    bool ShowsChoreography() const;
    void AddStepCommands();
    // Cut and Copy always, Paste once something was copied.
    void AddClipboardUpdates();
    void SwitchAnimationMode(int mode);
    int ViewMode() const;
};
