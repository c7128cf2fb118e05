// The headers that make camera, light and null-object definitions, their placements and the
// chor channels of placed cameras and lights.
#pragma once

class ObjectRegistry;

void RegisterCameraLightKinds(ObjectRegistry& registry);
