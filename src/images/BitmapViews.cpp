// What a placed image asks of the views that show it.
#include "images/BitmapViews.h"

#include <utility>

namespace {

BitmapViewSeam installed;

} // namespace

BitmapViewSeam InstallBitmapViewSeam(const BitmapViewSeam& seam) {
    return std::exchange(installed, seam);
}

std::vector<RenderInfo*> ViewContextsShowing(const VeskObject& object) {
    return installed.contextsShowing ? installed.contextsShowing(object)
                                     : std::vector<RenderInfo*>{};
}

void OverlayDirtyViews(const VeskObject& object) {
    if (installed.overlayDirty)
        installed.overlayDirty(object);
}
