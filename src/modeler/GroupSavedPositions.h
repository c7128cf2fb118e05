// The stored positions of the current group's points kept at the start of an absolute drag
// (scale, rotate), so that every step of it starts again from them. One drag runs at a time.
#pragma once

class Action;
class GroupObject;

// Keeps the stored position of every point of the group's list, replacing what was kept.
// Answers 1, or 0 when no memory could be had (nothing is kept then).
int SaveGroupCPPositions(const GroupObject& group);
// Writes the kept positions back into the points themselves (not their stacks), in list order;
// no more points than were kept. Nothing when nothing is kept.
void RestoreGroupCPPositions(GroupObject& group);
void FreeSavedCPPositions();
// Muscle mode: keeps each point's stack head's muscle offset (its modified position less its
// stored one), the model prepared for the view by the caller. Answers as above.
int SaveMuscleOffsets(GroupObject& group);
// Keys each kept offset back on its point's stack head at `frame` of `action`, as it was.
void RestoreMuscleKeys(GroupObject& group, Action* action, int frame);
