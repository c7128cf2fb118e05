// A decal image map of a model, as far as the model's patches use it: its kind and the
// per-patch entries that wait on it until the model places them on patches.
#pragma once

#include "foundation/VeskObject.h"
#include "images/ImageSequence.h"
#include "model/TypeCodes.h"

#include <cstdint>

class ImageBuffer;
struct SurfacePatchEntry;

// Kinds of image map (Surface::mapType, Reflect::mapType) that change the patch flags.
constexpr std::uint8_t kMapDisplacement = 8;
constexpr std::uint8_t kMapFractal = 9;

// Bits of Surface::mapFlags.
constexpr std::uint8_t kSurfaceSeeThrough = 0x1;
// At least one entry of the map found its patch when the entries were last placed.
constexpr std::uint8_t kSurfaceAttached = 0x2;

class Surface : public VeskObject {
public:
    Surface() = default;
    // Frees the entries waiting on the map. Entries placed on patches are the patches' until
    // the model gives them back.
    ~Surface() override;

    int GetTypeId() const override { return kTypeSurface; }

    // What the image does to the surface; kMapDisplacement and kMapFractal among them.
    std::uint8_t mapType = 0;
    std::uint8_t mapFlags = kSurfaceSeeThrough;
    // The strength of the effect.
    float value = 1.0f;
    // The image shown and sampled, shared through the image list; not owned.
    ImageBuffer* image = nullptr;
    // Which image of a numbered series each animation frame shows.
    ImageSequence sequence;
    // Owned list of the entries not placed on a patch.
    SurfacePatchEntry* entries = nullptr;
};
