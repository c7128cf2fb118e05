// Drops onto a choreography view: model files from a library window or the desktop, and models,
// cameras, lights and null objects (placed or not) from the project tree, each placed as a new
// shortcut where the mouse ray meets the ground and keyed there.
#include "editors/ui/CChorView.h"

#include "animation/FigureUpdate.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/ViewFileDropTarget.h"

namespace {

constexpr int kPlacedCameraTypeId = 19;
constexpr int kPlacedLightTypeId = 20;
constexpr int kPlacedNullTypeId = 21;
const Vec3 kGroundPoint(0, 0, 0);
const Vec3 kGroundNormal(0, 1, 0);

bool IsDroppedPlacedObject(int type) {
    return type == kTypeFigure || type == kPlacedCameraTypeId || type == kPlacedLightTypeId ||
           type == kPlacedNullTypeId;
}

bool IsDroppedDefinitionType(int type) {
    return type == kTypeFigureCache || type == kTypeCameraCache || type == kTypeLightCache ||
           type == kTypeNullObjectCache;
}

// The object's translation keyed at `time` to the point.
void KeyDropPosition(SkeletalChannel& channel, float time, const Vec3& point) {
    channel.SetItemKey(0, time, point.x);
    channel.SetItemKey(1, time, point.y);
    channel.SetItemKey(2, time, point.z);
}

} // namespace

void CChorView::OnCreate() {
    CActionView::OnCreate();
    if (QWidget* widget = GetWidget())
        new ViewFileDropTarget(*widget, *this);
}

bool CChorView::CanDropFile(const String& path) {
    return String("MDL").Equals(path.GetExtension());
}

void CChorView::DropFile(const String& path, int x, int y) {
    Chor* chor = GetChor();
    Project* project = GetCurrentProject();
    if (!CanDropFile(path) || !chor || !project || !project->GetObjectsFolder())
        return;
    String name = path;
    // The loader tells the user when the file is no model file.
    FigureCache* model = FindOrLoadModelFile(name, project->GetObjectsFolder(), false);
    ScriptObject* placed = model ? chor->PlaceShortcut(model) : nullptr;
    if (!placed)
        return;
    PlaceAtDropPoint(placed, x, y);
    placed->SelectTreeItem();
}

bool CChorView::CanDropObject(VeskObject* object) {
    if (!object)
        return false;
    const int type = object->GetTypeId();
    return IsDroppedPlacedObject(type) || IsDroppedDefinitionType(type);
}

void CChorView::DropObject(VeskObject* object, int x, int y) {
    Chor* chor = GetChor();
    if (!chor || !CanDropObject(object))
        return;
    VeskObject* definition = object;
    if (IsDroppedPlacedObject(object->GetTypeId()))
        definition = static_cast<ScriptObject*>(object)->cache;
    ScriptObject* placed = chor->PlaceShortcut(definition);
    if (!placed)
        return;
    PlaceAtDropPoint(placed, x, y);
    if (placed->GetTypeId() == kTypeFigure)
        placed->SelectTreeItem();
    else
        RedrawViewsOfObject(placed);
}

Vec3 CChorView::GetDropPoint(int x, int y) {
    if (!renderInfo)
        return kGroundPoint;
    const RenderInfo& view = *renderInfo;
    Vec3 point = kGroundPoint;
    if (view.worldToView.TransformPoint(kGroundNormal).z != 0) {
        const ViewRay seen = ViewRayThroughPoint(view, float(x), float(y));
        ViewRay ray;
        ray.origin = view.viewToWorld.TransformPoint(seen.origin);
        ray.direction = seen.direction;
        view.viewToWorld.RotateVector(ray.direction);
        point = IntersectRayPlane(ray, kGroundPoint, kGroundNormal);
    } else {
        // The ground is seen edge-on: the point under the mouse in the middle of the scene's
        // depth range, which is symmetric about view depth 0.
        Vec3 seen(float(x), float(y), 0);
        if (view.UnprojectToWorld(seen))
            point = seen;
    }
    return IsFinite(point) ? point : kGroundPoint;
}

void CChorView::PlaceAtDropPoint(ScriptObject* object, int x, int y) {
    if (!object)
        return;
    const float time = Host().Workspace().GetCurrentFrameTime();
    SkeletalChannel* channel = object->GetOrCreateChannel(time, true, false);
    const Vec3 point = GetDropPoint(x, y);
    if (channel) {
        // Keyed at the start as well, the object stands at the point from the first frame.
        if (time > 1)
            KeyDropPosition(*channel, 1.0f, point);
        KeyDropPosition(*channel, time, point);
    }
    object->InvalidateFigure();
    object->ComputeTransform();
    ApplyConstraintsIteratively(object, true, renderInfo);
}
