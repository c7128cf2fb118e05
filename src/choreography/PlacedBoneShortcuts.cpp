// Cameras, lights and null objects made as bones of another placed object, from the camera,
// light and null-object definitions among its definition's bones.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"

Bone* CreatePlacedBoneShortcut(BoneCache* definition, Chor* chor) {
    switch (definition->GetTypeId()) {
    case kTypeCameraCache: {
        Camera* camera =
            Camera::CameraFromCache(static_cast<CameraCache*>(definition), nullptr, false, true);
        if (camera && chor)
            chor->ListCamera(camera);
        return camera;
    }
    case kTypeLightCache: {
        Light* light =
            Light::LightFromCache(static_cast<LightCache*>(definition), nullptr, false, true);
        if (light && chor)
            chor->ListLight(light);
        return light;
    }
    case kTypeNullObjectCache:
        return NullObject::NullObjectFromCache(static_cast<NullObjectCache*>(definition), nullptr,
                                               false);
    default:
        return nullptr;
    }
}
