// The pose editor's answer to the workspace.
#include "editors/ui/PoseWorkspaceAnswers.h"

#include "animation/Pose.h"
#include "editors/ui/CPoseDoc.h"
#include "editors/ui/PoseDocTemplate.h"

// Opens a pose window for an object whose type id marks it as a pose; any other gets null.
CVeskDoc* PoseWorkspaceAnswers::OpenObjectWindow(VeskObject& object) {
    if (object.GetTypeId() != PoseCache::kTypeId)
        return nullptr;
    return OpenPoseWindow(static_cast<PoseCache&>(object));
}
