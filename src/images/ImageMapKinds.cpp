// The section headers that make image maps: decals and their stamps, environment maps and
// rotoscopes.
#include "images/ImageMapKinds.h"

#include "foundation/KeywordIds.h"
#include "foundation/ObjectFactory.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Stamp.h"
#include "images/Surface.h"

namespace {

VeskObject* MakeDecal(VeskObject&) {
    return new Surface;
}

VeskObject* MakeStamp(VeskObject&) {
    return new Stamp;
}

VeskObject* MakeProjectionMap(VeskObject&) {
    return new Reflect;
}

VeskObject* MakeRotoscope(VeskObject&) {
    return new Rotoscope;
}

} // namespace

void RegisterImageMapKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderDecal, MakeDecal);
    registry.AddMaker(kHeaderStamp, MakeStamp);
    registry.AddMaker(kHeaderProjectionMap, MakeProjectionMap);
    registry.AddMaker(kHeaderRotoscope, MakeRotoscope);
}
