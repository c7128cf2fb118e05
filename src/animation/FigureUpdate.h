// The per-frame walk over a bone hierarchy: channels evaluated, constraints applied in as many
// passes as their targets need (at most ten), and the local and world matrices composed.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/String.h"

#include <vector>

class Bone;
class RenderInfo;

// What a walk over a hierarchy ended with.
enum class ConstraintStatus {
    // Every bone was settled.
    Settled,
    // A constraint was still waiting for its target after the last pass: constraints that
    // target each other, or a target that never becomes ready. The bones not settled keep
    // their previous matrices.
    Circular,
};

// Clears the evaluated, settled and world-changed marks of the bones of the sibling chain from
// `first` and of their descendants.
void ClearPassMarks(Bone* first);

// One pass over the sibling chain from `first` and its descendants under the parent matrices;
// sets `blocked` when a constraint's target was not ready. With `animate` false the bones of a
// document's own figure take the rest pose. `context` is the render context of the walk, or
// null.
void UpdateBonePass(Bone* first, const Matrix34& parentWorld, const Matrix34& parentInverse,
                    bool animate, bool& blocked, const RenderInfo* context);

// Clears the pass marks and runs passes until one ends with no constraint blocked, at most
// ten. `passes`, when given, receives the number of passes run. Any thread may call it; it
// shows nothing.
ConstraintStatus ApplyConstraintsIteratively(Bone* first, bool animate,
                                             const RenderInfo* context = nullptr,
                                             int* passes = nullptr);

// The same from the user-interface thread, which tells the user once when the walk ended
// circular ("Circular Constraint Detected."), and once in one box about each constraint
// target of the hierarchy that is not found, until it is found again.
ConstraintStatus ApplyConstraintsAndReport(Bone* first, bool animate,
                                           const RenderInfo* context = nullptr);

// The lines that tell of the constraint targets in the hierarchy that went missing since the
// last call, each counted reported.
std::vector<String> TakeMissingTargetReports(Bone* first);
