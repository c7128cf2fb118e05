// Applying a decal: every pixel of its rectangle that is opaque in its image names the
// frontmost patch of the view's bound pass, and each patch hit gets one entry that places the
// patch's outline in the image.
#pragma once

#include <cstdint>

class Chor;
class FigureCache;
struct Patch;
class RenderInfo;
class Stamp;
class Surface;

// The model and the index of its patch that patch number `number` (counted from 1 through the
// scene's figures in order) names; false when the number is 0 or beyond the scene's patches.
bool FindFigureForPatchNumber(const Chor& scene, std::uint32_t number, FigureCache*& model,
                              std::int32_t& index);

// Stamps the pixels of the decal's rectangle in its view into `stamp` from the patch numbers
// the view's frame buffer holds. 1 when done; 0 when an entry could not be had (the entries
// made so far stay).
int StampPixels(Surface& decal, Stamp& stamp, RenderInfo& view);
