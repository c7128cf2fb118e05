// One frame of an action as an action window shows it, taken as a pose: what Create a pose makes
// and what the action clipboard holds.
#pragma once

class Action;
class ControlPoint;
class ActionCache;
class Figure;
class FigureCache;
class MuscleChannel;
class PoseCache;
class VeskObject;
struct ListNode;

// The action of a window and what it moves. Nothing is owned.
struct ActionFrameScene {
    ActionCache* cache = nullptr;
    // The window's action, playing `cache` on `figure`.
    Action* action = nullptr;
    Figure* figure = nullptr;
    FigureCache* model = nullptr;
    // The selected control points.
    ListNode* selection = nullptr;
    // The window's own time and the frame bar's (frames counted from 1).
    float documentTime = 1;
    float frame = 1;
};

// Keys `pose` at frame 1 with the scene's action: for each skeletal channel whose bone the figure
// has, a channel of the same name holding the items keyed in the action (read at the scene's
// frame) and copies of its constraints; when the action has a muscle channel folder, a muscle
// channel for the head of each selected point's stack (hooks left out) holding the action's keyed
// items read at `muscleTime`, or nine zeros when the action does not animate the point. With
// `inTree` what is made gets its tree items; without, nothing of it enters the tree.
void SnapshotActionFrame(const ActionFrameScene& scene, PoseCache& pose, float muscleTime,
                         bool inTree);

// Create a pose: a new pose "Pose<n>" (the first free number) in the model's "Poses" folder,
// which is made first when the model has none, holding the action at the frame bar's time. Null
// when the scene has no action or model, or memory ran out.
PoseCache* CreatePoseFromAction(const ActionFrameScene& scene);

// The point whose stack a selected point keys: the base of its stack; null for a hook, which
// sits in the stack of the point its segment starts at but is not that point.
ControlPoint* SelectedStackHead(ControlPoint* selected);

// The muscle channel of the control point `cpid` in the last muscle channel folder of `owner`,
// the folder and the channel made when missing, without tree items. Null when memory ran out.
MuscleChannel* FindOrCreateUnlistedMuscleChannel(VeskObject& owner, int cpid);
