// The model view's bones-mode operations on the stored skeleton: attaching a bone to its
// parent's end and detaching it, adding a bone with a drag, and giving a control point to the
// bone being edited. Each takes the view it runs in and the figure its document shows.
#pragma once

#include "model/BoneCache.h"

class Bone;
class BoneCacheManipulator;
class ControlPoint;
class CVeskView;
class Figure;
class String;

// The view's head manipulator when it edits a stored bone; null otherwise.
BoneCacheManipulator* BoneCacheManipulatorOf(CVeskView& view);
// What the view does in bones mode when a stored bone becomes current: a bone-cache
// manipulator for the figure's bone of that definition (nothing when the figure has none).
void MakeBoneCacheManipulator(CVeskView& view, Figure& figure, BoneCache* cache);

// Enabled in bones mode for an unattached-to bone whose parent is a real bone (not the
// figure) without an attached child yet.
bool OnUpdateAttachBone(CVeskView& view);
// The bone's pivot joins its parent's end; the end stays.
void OnAttachBone(CVeskView& view);
// Enabled in bones mode for an attached bone.
bool OnUpdateDetachBone(CVeskView& view);
// Only the flag and the kinematic chains change; nothing moves.
void OnDetachBone(CVeskView& view);

// A new segment named `name` under the view's edited bone (else the model) in the model and in
// every placed figure of it, selected. False, with everything as it was, when memory runs out.
bool NewBone(CVeskView& view, Figure& figure, const String& name, RGBColor colour);
// The left button of the add-bone mode: the next free "Bone" + number at the mouse, attached
// when it starts at its parent's end, its end then dragged out.
void OnAddBoneLButtonDown(CVeskView& view, Figure& figure);
// Shift+left button: the control point under the mouse (`picked`, null when none) with its
// stack joins the model's current segment.
void AssignCPToCurrentBone(CVeskView& view, Figure& figure, ControlPoint* picked);
