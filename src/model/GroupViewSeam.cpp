// What a control-point group asks of the active view.
#include "model/GroupViewSeam.h"

#include <utility>

namespace {

GroupViewSeam installedGroupViewSeam;

} // namespace

GroupViewSeam InstallGroupViewSeam(const GroupViewSeam& seam) {
    return std::exchange(installedGroupViewSeam, seam);
}

const GroupViewSeam& GetGroupViewSeam() {
    return installedGroupViewSeam;
}
