// The manipulators of whole objects in a choreography view: a placed object (model, camera,
// light or null object) and a path. They are bone manipulators of the object's root bone, so
// every drag keys the object's channels as a bone drag would; what they add is the object's
// box with its eight corners as scale handles, and a size rule that drops the corners of a box
// too small on screen to grab.
#pragma once

#include "manipulators/BoneManipulator.h"

class PathFigure;
class ScriptObject;

// The view mode a choreography view places whole objects in.
constexpr int kViewModeDirecting = 5;

class SobManipulator : public BoneManipulator {
public:
    // Handle indices: the box corners come first.
    enum : int { kFirstCornerHandle = 0, kEndHandle = 8, kRollObjectHandle = 9, kPivotHandle = 10 };

    // The object's box is brought up to date first; the handles keep the positions they get
    // here.
    SobManipulator(ScriptObject* sceneObject, CVeskView* view);

    // A visible corner, the end or the roll handle (pass 0), the nearest winning; then, in
    // directing mode only, the box or the pivot drags the object, else the end of an aimed
    // object.
    HitBox* HitTest(int x, int y, int pass) override;
    // The object's bone and box, then its handles: only the pivot (and an aimed object's end)
    // when the box is small.
    void DrawHandles(std::uint32_t drawFlags) override;
    void GetPivot(Vec3& pivot) const override;
    void LayoutHandles() override {}

    // Whether the box is large enough on screen for its corner handles.
    bool ShowsBoxHandles() const;
    // A camera, or a klieg or sun light: what can be aimed by its end.
    bool HasAimHandle() const;

protected:
    SobManipulator(ScriptObject* sceneObject, CVeskView* view, int handleRecords);
    void SetCornerHandles();
    // The view mode of the view, 0 without a context.
    int ViewMode() const;
};

class PathManipulator : public SobManipulator {
public:
    enum : int { kCentreHandle = 8 };

    PathManipulator(PathFigure* path, CVeskView* view);

    // The corners (pass 0, large box), then in directing mode the box or the centre.
    HitBox* HitTest(int x, int y, int pass) override;
    // The box and the handles, no bone.
    void DrawHandles(std::uint32_t drawFlags) override;
    void GetPivot(Vec3& pivot) const override;
};
