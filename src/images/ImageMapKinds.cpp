// The section headers that make image maps: decals and their stamps, environment maps and
// rotoscopes. A decal or an environment map belongs to the model whose section holds it, and a
// stamp to its decal: they work on that model's patches, and ask their holder what it is as they
// go. Anywhere else (inside a material node, say) the section is misplaced and skipped.
#include "images/ImageMapKinds.h"

#include "foundation/KeywordIds.h"
#include "foundation/ObjectFactory.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/TypeCodes.h"

namespace {

VeskObject* MakeDecal(VeskObject& reader) {
    return reader.GetTypeId() == kTypeFigureCache ? new Surface : nullptr;
}

VeskObject* MakeStamp(VeskObject& reader) {
    return reader.GetTypeId() == kTypeSurface ? new Stamp : nullptr;
}

VeskObject* MakeProjectionMap(VeskObject& reader) {
    return reader.GetTypeId() == kTypeFigureCache ? new Reflect : nullptr;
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
