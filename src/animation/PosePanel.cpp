// Poses and their folder in the project tree: the folder's menu and New Pose, and a pose's
// window. A pose's pages are an action cache's.
#include "animation/Pose.h"

#include "model/FigureCache.h"
#include "platform/HostServices.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr int kPoseFolderMenu = 406;

} // namespace

int PoseContainer::GetContextMenuId() const {
    return kPoseFolderMenu;
}

int PoseContainer::HandleCommand(int id, int) {
    if (id != kCommandNewPose)
        return 0;
    VeskObject* parent = GetParent();
    if (parent && parent->GetTypeId() == kTypeFigureCache)
        if (PoseCache* pose = static_cast<FigureCache*>(parent)->NewPose(true))
            pose->OpenDocument();
    return 1;
}

CVeskDoc* PoseCache::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}
