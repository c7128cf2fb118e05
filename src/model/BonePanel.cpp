// What a bone instance (and the placed objects, segments and sensors built on it) shows the
// project tree and the property panel: its caption, its Bone and Position pages, its menu.
#include "model/Bone.h"

#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

constexpr int kBoneMenu = 159;

constexpr PropertyPageEntry kBonePages[] = {{kStringBone, 188, 0}, {kStringPosition, 191, 0}};

} // namespace

int Bone::GetPropertyTitleId() const {
    return kStringBoneProperties;
}

const PropertyPageEntry* Bone::GetPropertyPages() const {
    return kBonePages;
}

int Bone::GetContextMenuId() const {
    return kBoneMenu;
}

int Bone::GetDefaultCommand() const {
    return kCommandSelectControlPoints;
}
