// Camera, light and null-object sections become objects only where they belong: definitions in
// the Objects folder or among a model's bones, placements in a scene, their chor channels in a
// choreography action.
#include "choreography/CameraLightKinds.h"

#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "choreography/ObjectChorChannels.h"
#include "foundation/KeywordIds.h"
#include "foundation/ObjectFactory.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

namespace {

// A model or one of its own bones; not a camera, light or null definition, whose placements
// would hold bone instances of what they adopted and outlive it when the project closes.
BoneCache* ModelBone(VeskObject& reader) {
    auto* bone = dynamic_cast<BoneCache*>(&reader);
    if (!bone)
        return nullptr;
    if (dynamic_cast<ObjectCache*>(bone))
        return dynamic_cast<FigureCache*>(bone) ? bone : nullptr;
    return dynamic_cast<FigureCache*>(bone->owner) ? bone : nullptr;
}

// In the Objects folder a definition is its own owner; among a model's bones it belongs to
// the model.
template <class Kind> VeskObject* MakeDefinition(VeskObject& reader) {
    BoneCache* parentBone = ModelBone(reader);
    if (reader.GetTypeId() != ObjectCacheContainer::kTypeId && !parentBone)
        return nullptr;
    Kind* definition = new Kind;
    if (definition && parentBone && parentBone->owner)
        definition->owner = parentBone->owner;
    return definition;
}

template <class Kind> VeskObject* MakePlaced(VeskObject& reader) {
    return dynamic_cast<Chor*>(&reader) ? new Kind : nullptr;
}

// A chor channel belongs to a choreography action.
template <class Kind> VeskObject* MakeChorChannel(VeskObject& reader) {
    return dynamic_cast<ChorAction*>(&reader) ? new Kind : nullptr;
}

} // namespace

void RegisterCameraLightKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderCamera, MakeDefinition<CameraCache>);
    registry.AddMaker(kHeaderLight, MakeDefinition<LightCache>);
    registry.AddMaker(kHeaderNullObject, MakeDefinition<NullObjectCache>);
    registry.AddMaker(kHeaderCameraShortcut, MakePlaced<Camera>);
    registry.AddMaker(kHeaderLightShortcut, MakePlaced<Light>);
    registry.AddMaker(kHeaderNullObjectShortcut, MakePlaced<NullObject>);
    registry.AddMaker(kHeaderCameraChorChannel, MakeChorChannel<CameraChorChannel>);
    registry.AddMaker(kHeaderLightChorChannel, MakeChorChannel<LightChorChannel>);
}
