// The scene's camera and light lists, its default light, and the commands that place new
// cameras, lights and null objects.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"

#include "model/ObjectCacheContainer.h"

#include <type_traits>

namespace {

// Walks the links themselves rather than the items, so the head is taken out the same way as any
// later entry: in A, B, C, removing B stops at A's next pointer and sets it to C. An item that is
// not in this list changes nothing, its listedIn included.
template <class Kind> void Unlink(Kind*& head, Kind* item, Kind* Kind::*next) {
    for (Kind** link = &head; *link; link = &((*link)->*next)) {
        if (*link == item) {
            *link = item->*next;
            item->*next = nullptr;
            item->listedIn = nullptr;
            return;
        }
    }
}

// Every camera or light of the placed object's own bone tree, the object itself first.
template <class Visit> void ForEachListedKind(VeskObject* placed, Visit visit) {
    // The visitor gets a Camera* or a Light*, so it must accept both types. An object that is no
    // ScriptObject, or null, yields no visits.
    ScriptObject* object = dynamic_cast<ScriptObject*>(placed);
    if (!object)
        return;
    ForEachBoneOfObject(*object, [&](Bone* bone) {
        if (Camera* camera = dynamic_cast<Camera*>(bone))
            visit(camera);
        else if (Light* light = dynamic_cast<Light*>(bone))
            visit(light);
    });
}

} // namespace

// The camera goes to the front, so listing A and then B gives B, A. It has a single next pointer
// and can be in one list only, which is why it leaves its old list first; otherwise that list
// would run on into this one.
void Chor::ListCamera(Camera* camera) {
    if (camera->listedIn)
        camera->listedIn->UnlistCamera(camera);
    camera->nextCamera = firstCamera;
    firstCamera = camera;
    camera->listedIn = this;
}

void Chor::ListLight(Light* light) {
    if (light->listedIn)
        light->listedIn->UnlistLight(light);
    light->nextLight = firstLight;
    firstLight = light;
    light->listedIn = this;
}

void Chor::UnlistCamera(Camera* camera) {
    Unlink(firstCamera, camera, &Camera::nextCamera);
}

void Chor::UnlistLight(Light* light) {
    Unlink(firstLight, light, &Light::nextLight);
}

// The type is chosen at compile time, because the untaken call would not compile for the other
// kind.
void Chor::ListObjectsOf(VeskObject* placed) {
    ForEachListedKind(placed, [&](auto* item) {
        if constexpr (std::is_same_v<decltype(item), Camera*>)
            ListCamera(item);
        else
            ListLight(item);
    });
}

void Chor::UnlistObjectsOf(const VeskObject* placed) {
    // The object may be half destroyed: only the listed objects are asked about their owner.
    for (Camera* camera = firstCamera; camera;) {
        // The next pointer is read before the removal, because Unlink clears it and the walk would
        // stop there.
        Camera* next = camera->nextCamera;
        // The first test catches a camera placed by itself, the second one that belongs to the
        // placed object.
        if (camera == placed || camera->owner == placed)
            UnlistCamera(camera);
        camera = next;
    }
    for (Light* light = firstLight; light;) {
        Light* next = light->nextLight;
        if (light == placed || light->owner == placed)
            UnlistLight(light);
        light = next;
    }
}

// The result is never null. The default light is not added to the list, so code that walks
// firstLight does not meet it.
Light* Chor::GetFirstLightOrDefault() {
    return firstLight ? firstLight : GetDefaultLight();
}

// A definition is made in the project's objects folder first, then a shortcut to it in this scene.
// Null comes back when there is no folder or either step fails, and the scene is then not marked
// as modified.
Camera* Chor::NewCamera() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    CameraCache* cache = folder ? folder->NewCamera(false) : nullptr;
    Camera* camera = cache ? Camera::CameraFromCache(cache, this, false, true) : nullptr;
    // The shortcut is linked quietly; the scene is what changed.
    if (camera)
        SetModified();
    return camera;
}

Light* Chor::NewLight() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    LightCache* cache = folder ? folder->NewLight(false) : nullptr;
    Light* light = cache ? Light::LightFromCache(cache, this, false, true) : nullptr;
    if (light)
        SetModified();
    return light;
}

NullObject* Chor::NewNullObject() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    NullObjectCache* cache = folder ? folder->NewNullObject(false) : nullptr;
    NullObject* null = cache ? NullObject::NullObjectFromCache(cache, this, true) : nullptr;
    if (null)
        SetModified();
    return null;
}
