// Bounds of patches pushed out along their normal by a displacement or fractal image: the box
// growth that covers the largest possible push, and the piece bound that splits a displaced
// patch to a fixed depth and moves the corners of its leaves by the sampled image.
#pragma once

#include "render/PatchBounds.h"

struct Patch;

// Splits below a displaced patch's bound: the leaves are made at this level, alternating s
// (odd levels) and t (even levels) on the way.
constexpr int kFractalLeafLevel = 7;

// Grows the box so that it also holds the piece's twelve boundary points moved along the
// corner normals (blended along each edge) by value x scale x 255, the push of a full red
// sample. The points are moved to both sides of the surface: the corner normals are taken
// from the edge tangents the other way round from the patch normal that leaves move along,
// and the push may be negative. Never shrinks the box.
void GrowBoundsForDisplacement(float minimum[3], float maximum[3], const PatchPiece& piece,
                               float value, float displacementScale);
// The same growth with the patch's first displacement or fractal map; nothing when the patch
// carries none.
void GrowBoundsForPatchDisplacement(const Patch& patch, const PatchPiece& piece,
                                    float displacementScale, float minimum[3], float maximum[3]);

// The first pieces of a displaced patch, linked, their boxes grown: the first two fractal
// pieces at level 0, a third (of a three-sided patch) a plain piece that is never displaced.
// Null when one could not be made (the others go back).
SubPatchBound* MakeDisplacedPieces(PieceCarver& carver, bool kept, const PatchPiece* pieces,
                                   int count, const PatchGeometry& geometry,
                                   float displacementScale);

// A piece of a displaced patch. Its subdivision ignores the bends but for straightening edges:
// two children per level down to kFractalLeafLevel, whose leaf corners move along the patch
// normal by the image's red.
class FractalPatchBound : public SubPatchBound {
public:
    // The box is the piece's own; the caller grows it.
    FractalPatchBound(const PatchPiece& piece, int level, const PatchGeometry* geometry,
                      float displacementScale);

    int Subdivide(float time, float tolerance, PieceCarver& carver, bool kept) override;

    // The whole patch's record, owned by its patch bound, which outlives every piece.
    const PatchGeometry* geometry;
    float displacementScale;

private:
    int MakeLeaf(const PatchPiece& p, float time, PieceCarver& carver, bool kept);
    int MakeHalves(const PatchPiece& p, int childLevel, PieceCarver& carver, bool kept);
};
