// Counts of the decals, stamps, entries, environment maps and rotoscopes a model holds.
#include "ImageMapLines.h"

#include "images/Stamp.h"
#include "model/FigureCache.h"

namespace {

// Only a count of exactly 1 takes the singular, so zero reads "0 decals".
std::string CountedMaps(int count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace

// Looks at the model's direct children only, and one level further down for the stamps of a
// surface. The type code alone decides which counter a child raises; other types are passed over.
std::string ImageMapLine(const FigureCache& model) {
    int decals = 0, stamps = 0, entries = 0, environmentMaps = 0, rotoscopes = 0;
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling()) {
        switch (child->GetTypeId()) {
        case kTypeSurface:
            ++decals;
            for (VeskObject* stamp = child->GetFirstChild(); stamp;
                 stamp = stamp->GetNextSibling()) {
                // This test is also what makes the cast to Stamp below valid.
                if (stamp->GetTypeId() != kTypeStamp)
                    continue;
                ++stamps;
                entries += static_cast<const Stamp&>(*stamp).CountEntries();
            }
            break;
        case kTypeReflect:
            ++environmentMaps;
            break;
        case kTypeRotoscope:
            ++rotoscopes;
            break;
        default:
            break;
        }
    }
    // Stamps and entries can be left out of this sum: they are only counted beneath a decal, so
    // without decals both are zero.
    if (decals + environmentMaps + rotoscopes == 0)
        return {};
    return "Model " + std::string(model.GetTitle().CStr()) +
           " image maps: " + CountedMaps(decals, "decal", "decals") + ", " +
           CountedMaps(stamps, "stamp", "stamps") + ", " +
           CountedMaps(entries, "patch entry", "patch entries") + ", " +
           CountedMaps(environmentMaps, "environment map", "environment maps") + ", " +
           CountedMaps(rotoscopes, "rotoscope", "rotoscopes") + "\n";
}
