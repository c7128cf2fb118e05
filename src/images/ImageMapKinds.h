// Registration of the image-map objects with the object factory.
#pragma once

class ObjectRegistry;

void RegisterImageMapKinds(ObjectRegistry& registry);
