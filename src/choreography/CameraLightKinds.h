// The headers that make camera, light and null-object definitions and their placements.
#pragma once

class ObjectRegistry;

void RegisterCameraLightKinds(ObjectRegistry& registry);
