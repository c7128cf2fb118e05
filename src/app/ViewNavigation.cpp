// The arithmetic of moving a view.
#include "app/ViewNavigation.h"

#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "foundation/Matrix.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out pan and zoom for the interactive views: which view indices exist, what a switch of
// view restores, and what drags, a zoom box or given bounds lead to. Pan is in scene units and
// zoom in pixels per unit, so pixel distances are divided by zoom. The drag functions compute from
// the state at the drag's start, so rounding does not build up from step to step. Results that are
// not finite are dropped in favour of the old zoom or an empty one.
template <class Object> int CountList(Object* first, Object* Object::*next) {
    int count = 0;
    for (; first; first = first->*next)
        ++count;
    return count;
}

} // namespace

bool IsViewIndexInScene(const RenderInfo& view, int index) {
    if (index >= 0 && index < kStandardViewAngles)
        return true;
    if (!view.sceneRoot || index < kFirstCameraViewIndex)
        return false;
    // Camera indices end where light indices begin. With two cameras, only the first camera index
    // and the one after it are accepted.
    if (index < kFirstLightViewIndex)
        return index - kFirstCameraViewIndex <
               CountList(view.sceneRoot->firstCamera, &Camera::nextCamera);
    return index - kFirstLightViewIndex <
           CountList(view.sceneRoot->GetFirstLightOrDefault(), &Light::nextLight);
}

bool SwitchViewIndex(RenderInfo& view, ViewAngleMemory memory, int index, bool turning) {
    const int old = view.viewKind;
    if (index == old)
        return false;
    // Taken before the view is touched, because its own pan and zoom are overwritten below.
    const PanZoom remembered{view.panX, view.panY, view.Zoom()};
    view.viewKind = static_cast<std::int16_t>(index);
    float zoom = remembered.zoom;
    if (index >= kStandardViewAngles) {
        view.panX = 0;
        view.panY = 0;
        zoom = 1;
    } else {
        // While turning, the picture keeps its pan and zoom, so only the angle appears to change.
        if (!turning) {
            view.panX = memory.panX[index];
            view.panY = memory.panY[index];
            zoom = memory.zoom[index];
        }
        if (old >= 0 && old < kStandardViewAngles) {
            memory.panX[old] = remembered.panX;
            memory.panY[old] = remembered.panY;
            memory.zoom[old] = remembered.zoom;
        }
    }
    // A remembered zoom of -1 marks a slot without one; the zoom of the view being left carries
    // over.
    if (zoom == -1)
        zoom = remembered.zoom;
    view.SetZoom(zoom);
    return true;
}

PanZoom PanDragStep(const PanZoom& start, int startX, int startY, int x, int y) {
    PanZoom result = start;
    result.panX = start.panX + static_cast<float>(x - startX) / start.zoom;
    // Screen y grows downwards and panY upwards, hence the swapped operands. At zoom 2, dragging
    // 10 pixels up adds 5.
    result.panY = start.panY + static_cast<float>(startY - y) / start.zoom;
    return result;
}

std::optional<float> ZoomDragStep(float startZoom, int startX, int x) {
    if (startX == 0)
        return std::nullopt;
    const float ratio = static_cast<float>(x) / static_cast<float>(startX);
    // The ratio is squared: dragging from x = 100 to 200 zooms by 4, to 50 by a quarter.
    const float zoom = std::max(startZoom * ratio * ratio, kSmallestZoom);
    if (!std::isfinite(zoom))
        return std::nullopt;
    return zoom;
}

PanZoom FitZoomBox(const PanZoom& current, DragRect box, int centreX, int centreY, int clientWidth,
                   int clientHeight) {
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.top > box.bottom)
        std::swap(box.top, box.bottom);
    PanZoom result = current;
    // Moves the middle of the box to the centre: at zoom 2, a middle 100 pixels right of it lowers
    // panX by 50. This uses the old zoom, in which the box was drawn. A box without width and
    // height only recentres, as neither zoom branch below applies.
    result.panX -= static_cast<float>((box.left + box.right) / 2 - centreX) / current.zoom;
    result.panY += static_cast<float>((box.top + box.bottom) / 2 - centreY) / current.zoom;
    const double width = box.right - box.left;
    const double height = box.bottom - box.top;
    // width / height > client width / client height, without dividing by a zero height.
    if (width * clientHeight > height * clientWidth)
        result.zoom = static_cast<float>(current.zoom * (clientWidth + 1) / width);
    else if (height > 0)
        result.zoom = static_cast<float>(current.zoom * (clientHeight + 1) / height);
    if (!std::isfinite(result.zoom))
        result.zoom = current.zoom;
    result.zoom = std::max(result.zoom, kSmallestZoom);
    return result;
}

BoundsFit FitBounds(float minX, float minY, float maxX, float maxY, int clientWidth,
                    int clientHeight) {
    BoundsFit fit;
    fit.panX = -(minX + maxX) / 2;
    fit.panY = -(minY + maxY) / 2;
    const float width = maxX - minX;
    const float height = maxY - minY;
    // Bounds this small give only a pan; the empty zoom tells the caller there is nothing to scale
    // to.
    if (width < 0.001f && height < 0.001f)
        return fit;
    // client width / client height >= width / height, without dividing by a zero height.
    if (static_cast<double>(clientWidth) * height >= static_cast<double>(width) * clientHeight)
        fit.zoom = static_cast<float>(clientHeight) / height / 1.1f;
    else
        fit.zoom = static_cast<float>(clientWidth) / width / 1.1f;
    // Also catches inverted bounds, whose negative extent gives a negative zoom.
    if (!std::isfinite(*fit.zoom) || *fit.zoom <= 0)
        fit.zoom.reset();
    return fit;
}

float SnapToGrid(float value, float spacing) {
    // Written as a negation so that a NaN spacing is caught too.
    if (!(spacing > 0) || !std::isfinite(value))
        return value;
    // Half a step is added away from zero, then the remainder is cut off. With spacing 10, 17
    // becomes 22 and then 20; -17 becomes -22 and then -20, since fmod keeps the sign.
    const float moved = value > 0 ? value + spacing / 2 : value - spacing / 2;
    return moved - std::fmod(moved, spacing);
}
