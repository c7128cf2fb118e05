// The document of a pose window: an action document whose action is a pose of the model, held
// at frame 1, where the selected control points can be made part of the pose.
#pragma once

#include "editors/ui/CActionDoc.h"

class CPoseDoc : public CActionDoc {
public:
    // Make Keyframe (33081) besides the action document's commands.
    CPoseDoc();

    // For each selected point (the head of its stack; hooks left out) the pose gets a muscle
    // channel whose items without keys are keyed 0 at frame 1: the points join the pose at
    // their rest positions. Items already keyed keep their keys.
    void OnMakeKeyframe();
};
