// The view of a pose window: the action view at the pose's one frame, with every command that
// would change the frame disabled.
#pragma once

#include "editors/ui/CActionView.h"

class CPoseView : public CActionView {
public:
    CPoseView();

    // Not recorded in the project's window placements: pose windows do not come back with it.
    int GetWindowKind() override { return kWindowKindPose; }
    bool CanDropFile(const String&) override { return false; }
    void DropFile(const String&, int, int) override {}
    // A pose is taken and changes nothing: the pose is not keyed into the one edited.
    bool CanDropObject(VeskObject* object) override;
    void DropObject(VeskObject*, int, int) override {}
};
