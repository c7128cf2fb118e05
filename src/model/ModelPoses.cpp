// The poses of a model: looking one up by name and making a new one under the model's "Poses"
// folder.
#include "model/FigureCache.h"

#include "animation/Pose.h"
#include "foundation/StringMessages.h"
#include "platform/ids/AnimationStringIds.h"

#include <string>

// The first match in sibling order wins, and the result is null while the model has no pose
// container.
PoseCache* FigureCache::FindPoseByName(const String& name) const {
    if (!poseContainer)
        return nullptr;
    for (VeskObject* child = poseContainer->GetFirstChild(); child;
         child = child->GetNextSibling()) {
        if (child->GetTypeId() == PoseCache::kTypeId && SameName(child->GetName(), name))
            return static_cast<PoseCache*>(child);
    }
    return nullptr;
}

PoseCache* FigureCache::NewPose(bool select) {
    // The container is made on first need and joins the tree unselected; select applies only to
    // the pose.
    if (!poseContainer) {
        PoseContainer* container = new PoseContainer;
        if (!container)
            return nullptr;
        AppendChild(container);
        poseContainer = container;
        container->AddToProjectTree(false);
    }
    String prefix = LoadStringCopy(kStringPose);
    String name;
    // Takes the lowest free number, so gaps are reused: with 1 and 3 taken, the new pose gets 2.
    for (int n = 1;; ++n) {
        name = String::Concat(prefix, String(std::to_string(n).c_str()));
        if (!poseContainer->FindChildByTitle(name, PoseCache::kTypeId))
            break;
    }
    PoseCache* pose = new PoseCache;
    if (!pose)
        return nullptr;
    // The pose has its name and parent before it enters the project tree.
    pose->SetName(name);
    poseContainer->AppendChild(pose);
    pose->SetModified();
    pose->AddToProjectTree(select);
    return pose;
}
