// A control-point group keyed in muscle mode: the bias of its points as muscle keys of an action.
// The group's scaling and turning as keys are GroupObject::ScaleMuscleKeys and RotateMuscleKeys.
#pragma once

class Action;
class GroupObject;
class VeskObject;

// The object whose muscle channels an action's keys go into: its action cache, else the action
// itself (a choreography action); null without an action.
VeskObject* GroupMuscleKeyOwner(Action* action);

// Keys bias component `component` (0 alpha, 1 gamma, 2 magnitude) of each of the group's points
// (stacks not followed) at the action's time: the value minus the point's stored one, on the
// side the add direction picks and on both sides of a smooth point. A channel that cannot be
// made or a key that cannot be set stops it there, the rest left as it is; otherwise the points
// are invalidated and the model marked modified. Nothing without an action.
void KeyGroupMuscleBias(GroupObject& group, int component, float value, Action* action);
