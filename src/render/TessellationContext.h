// The per-pass record of the tessellator: patches are cut in screen space into pieces small or
// flat enough, and each leaf piece goes as two micro-triangles to the consumer the render
// context selects (polygon output, the visibility pass's frame buffer, a shadow or shading
// consumer, or the figure's display list).
#pragma once

#include "foundation/Matrix.h"
#include "model/PatchPiece.h"
#include "render/CornerShading.h"
#include "render/FrameBuffer.h"
#include "render/PatchBounds.h"
#include "render/RayQuery.h"
#include "render/final/FragmentNearness.h"

#include <cstdint>

class Bone;
enum class RenderKind;
class DisplayList;
class Figure;
class GATexture;
class PatchPass;
class Light;
class RenderInfo;
class Segment;
class FigureCache;
class FigureDrawCache;
class FragmentBlock;
class ShadeContext;
class TriangleConsumer;
struct PatchMapSample;
struct ShadeVertex;
struct Patch;
struct SurfaceAttributes;
struct SurfacePatchEntry;
struct ShadeSample;

// A micro-triangle as the tessellator hands it over: screen x, screen y and view depth per
// vertex, in an order whose screen cross product (v1 - v0) x (v2 - v0) is 0 or negative, and the
// scan conversion's span floats (eighths of a pixel): leftmost left edge, rightmost left edge,
// leftmost right edge, rightmost right edge.
struct PolygonVertex {
    float x, y, z;
};
struct MicroPolygon {
    PolygonVertex vertices[3];
    float spans[4];
};

// Bits of the flags that travel with a piece.
constexpr std::uint32_t kPieceStraddlesEyePlane = 0x1;

// Hook counters of a piece, one per edge, in this order.
enum HookCounter { kHookEdge3, kHookEdge1, kHookEdge0, kHookEdge2 };

// Splits below its patch's starting level after which a piece that still straddles the eye
// plane is dropped. Straddling pieces that lie off the view, or within a hair of the eye plane,
// are dropped as they come, so those left run along the plane's short cut through the view and
// grow only in step with their halving; they end long before this, which bounds only a piece
// that would not shrink. 64 levels are 32 halvings each way: a ground a million units wide is
// cut to pieces of a few ten-thousandths of a unit.
constexpr int kMaxStraddleSplitDepth = 64;

// How far beyond the eye plane a straddling piece must reach to be split on: one that lies
// wholly nearer than this share of the plane's distance beyond it shows at most a sliver at
// the eye, and is dropped.
constexpr float kEyePlaneSliver = 1.0f / 1024;

class TessellationContext {
public:
    // Takes the render context's clip rectangle.
    explicit TessellationContext(RenderInfo& context);
    // Frees the spare image-map samples.
    ~TessellationContext();
    TessellationContext(const TessellationContext&) = delete;
    TessellationContext& operator=(const TessellationContext&) = delete;

    // ---- the object walk (SceneDriver.cpp, FigurePatches.cpp)
    // Lets `object` and its following sibling bones, each after its descendants' parent, draw
    // themselves as the render kind selects them; kRenderStopped when the abort bit is set, else
    // the first non-zero answer of a draw, else kRenderDrawn.
    int DrawObjects(Bone* object, int drawFlag, RenderKind kind);
    // The figure's patches. Visibility and shadow passes number every patch and list the drawn
    // ones in `pass`; the shading pass draws the listed visible ones; interactive renders follow
    // the figure's draw mode, the patches' display bits and the kind. kRenderStopped on abort;
    // kRenderFailed when a number would pass the largest a pixel holds.
    int DrawFigurePatches(Figure& figure, RenderKind kind);

    // ---- subdivision
    // Tessellates the current patch (set with its number by the caller). Always 0: the caller
    // goes on with the next patch; a culled patch produces nothing.
    int SubdividePatch();
    // Sets the interactive display texture, then subdivides; 1.
    int TessellatePiece(PatchPiece& piece, const CornerShading& shading, int level,
                        const std::uint8_t hooks[4], std::uint32_t flags, GATexture* texture,
                        int textureIndex);
    // The recursion; 0 when the consumer of a leaf asked to stop, else 1.
    int SubdividePiece(PatchPiece& piece, const CornerShading& shading, int level,
                       std::uint8_t hooks[4], std::uint32_t flags);
    int SplitPieceT(PatchPiece& piece, const CornerShading& shading, int level,
                    std::uint8_t hooks[4], std::uint32_t flags);
    int SplitPieceS(PatchPiece& piece, const CornerShading& shading, int level,
                    std::uint8_t hooks[4], std::uint32_t flags);
    // The three four-sided sub-patches of a three-sided patch; 0 when one of them stopped.
    int SubdivideTriangularPatch(PatchPiece& piece, const CornerShading& shading, int level,
                                 std::uint32_t flags, GATexture* texture);
    // The piece's copy projected: false when its corners, and (unless in vector mode) its
    // handles too, lie wholly outside one side of the clip rectangle.
    bool PieceIsVisible(PatchPiece piece) const;
    // Perspective: true when the piece's view-space boundary lies wholly beyond one of the
    // planes through the eye and a side of the clip rectangle. Its points need no window
    // position, so this is the test of a piece that straddles the eye plane.
    bool PieceIsOutsideViewCone(const PatchPiece& piece) const;

    // ---- leaves
    // Moves the leaf's corners along the current boundary's normal by the patch's first
    // displacement or fractal map: its value times the sampled red times 255 times the
    // segment's displacement factor. A corner whose sample fails stays where it is.
    void DisplaceLeaf(PatchPiece& piece);
    // Turns the leaf into two screen triangles for the pass's consumer; its answer.
    int EmitLeaf(PatchPiece& piece, const CornerShading& shading);

    // ---- corner data
    // The corner normals of the patch's view-space boundary (skipped in the visibility and
    // shadow passes), then the interactive corner colours, or the final render's motion
    // vectors.
    void ShadePatchCorners(const PatchPiece& piece, bool threeSided, CornerShading& shading);
    // The diffuse light of every light at a view-space position with a normal, added.
    void LightCorner(const Vec3& position, const Vec3& normal, Vec3& color) const;
    // The corner data of the halves of a split in t or in s of the piece.
    void SplitShadingT(const PatchPiece& piece, const CornerShading& shading, float middle,
                       CornerShading& low, CornerShading& high) const;
    void SplitShadingS(const PatchPiece& piece, const CornerShading& shading, float middle,
                       CornerShading& low, CornerShading& high) const;
    // The normal of the current boundary at (s, t), s taken on its own sub-patch.
    Vec3 BoundaryNormal(float pieceS1, float s, float t) const;

    // ---- the visibility pass
    // Stores the triangle's depths and the current patch number in the frame buffer wherever
    // it is nearer than what is there; pixels the triangle covers only in part get the edge bit.
    void RasterizeIdTriangle(MicroPolygon& polygon);
    // One pixel row of it, between the span floats, depths interpolated from end to end.
    void FillIdSpan(const float spans[4], float leftDepth, float rightDepth, int row,
                    bool forcedEdge);

    RenderInfo& renderInfo;
    // The number of uniform halvings of interactive renders ("Subdivisions"); 0 in final ones.
    std::int16_t uniformDepthLimit = 0;
    int clipLeft, clipTop, clipRight, clipBottom;
    // Interactive renders: blue, green, red on a 0 to 255 scale.
    Vec3 ambient{0, 0, 0};
    std::uint32_t patchNumber = 0;
    Patch* currentPatch = nullptr;
    // The placed segment that the first corner's segment is bound to; null when unbound.
    Segment* currentSegment = nullptr;
    // Interactive renders: the patch's group attributes, else the model's.
    const SurfaceAttributes* surfaceAttributes = nullptr;
    // The patch's own view-space boundary, or the sub-patch being tessellated; normals are
    // evaluated on it.
    PatchPiece currentBoundary{};
    // Interactive renders: where the triangles are filled. Set by the scene driver per figure.
    DisplayList* displayList = nullptr;
    // Interactive renders: the lights of the scene, walked through their next links. Set by the
    // scene driver.
    const Light* firstLight = nullptr;
    // The final render's shading pass and the shadow pass send their triangles here; without
    // one they emit nothing.
    TriangleConsumer* shadingConsumer = nullptr;
    TriangleConsumer* shadowConsumer = nullptr;
    std::uint32_t flags = 0;
    // The level the current patch started at; straddling pieces are bounded below it.
    int patchStartLevel = 0;
    // This context's own vector-mode bit: set per patch by the figure patch pass, so that
    // workers sharing one render context never change its flags. The context's flag still
    // counts for callers that set it there.
    bool vectorModeBit = false;
    bool VectorMode() const;
    // The current patch's corners and handles in window coordinates, computed once per pass on
    // the driver thread; null to read them from the control points' caches.
    const PatchPiece* screenPoints = nullptr;
    // The object-to-view matrix of the object being drawn.
    const Matrix34* objectToView = nullptr;
    // The visibility and shadow passes list their patches here for the band workers.
    PatchPass* pass = nullptr;
    // Interactive walks: the view's kept figure drawings, replayed where nothing they read
    // changed; null to draw every object.
    FigureDrawCache* keptFigures = nullptr;

    // ---- micro-triangle shading of final renders (TessellationContextMicroShading.cpp,
    // SampleEvaluation.cpp)
    // Shades every pixel of the triangle that it shows in: a settled pixel only when its depth
    // is the stored one, an edge pixel as a fragment with its coverage. 0 when the image-map
    // samples of the triangle cannot be had, else 1.
    int ShadeTriangle(ShadeContext& shade);
    // Walks the triangle down in quarter-pixel sub-rows and shades it row by row.
    void ScanTriangle(ShadeContext& shade);
    // The pixels of one row between the span bounds; only the depths and motion vectors of the
    // side records are read.
    void ShadeSpan(ShadeContext& shade, const ShadeVertex& left, const ShadeVertex& right, int row);
    // Lights one sample slot and packs its colour and opacity into the fragment template; 1
    // when some light reached it dimmed by a shadow (never in flat-shaded renders).
    int ShadeAndPack(ShadeContext& shade, int slot);
    // The material averaged over the pixel's four sample slots (slot 2 placed by the caller),
    // then the projection maps once.
    void AverageMaterial(ShadeContext& shade, int x, int y);
    // The triangle's image maps looked up over the covered part of pixel (x, y).
    void SampleImageMapsFiltered(ShadeContext& shade, int x, int y);
    // The camera's rotoscope sampled into the sample's colour and alpha at window pixel
    // (x, y), for a figure that is a front-projection target; false (sample untouched) when
    // the camera has no placed rotoscope or the figure is not a target.
    bool SampleCameraImage(int x, int y, const Segment* segment, ShadeSample& sample) const;
    // A zero-filled image-map sample from this context's spares, or null when memory runs out.
    PatchMapSample* MakePatchMapSample();
    // Gives every node of the list back to the spares and empties the head.
    void FreePatchMapSamples(PatchMapSample*& head);

    // The sample the frame buffer takes colour and opacity from, with the triangle's image
    // maps.
    FragmentTemplate fragment{};
    PatchMapSample* mapSamples = nullptr;
    // Where this worker's fragments come from.
    FragmentBlock* fragments = nullptr;
    // Which of the pass's workers runs this context (0 on the driver thread).
    int worker = 0;

    // ---- rays (each worker traces through its own context)
    // The nearest hit in the render context's scene, with its tolerance and time; 1 when one
    // was found and copied to `hit`, else 0.
    int FindNearestHit(const Vec3& origin, const Vec3& direction, RayHit& hit, float lengthLimit);
    RayQuery rayQuery;

    // ---- ray shading (RayShading.cpp, TessellationContextTraceControl.cpp,
    // TessellationContextHitSample.cpp)
    // Lights the point of `hit` seen along `direction` and follows its reflected and refracted
    // rays: colour, unshadowed colour and transmission out. `normal` may be bent by the
    // filling of the sample; `sample`, when given, is already filled and is copied. Answers 1
    // when a light was dimmed by a shadow; 0 (colours untouched) for an unlit owner.
    int ShadePoint(std::int16_t depth, float weight, Vec3& normal, const Vec3& direction,
                   const RayHit& hit, Vec3& color, float index, Vec3& unshadowed,
                   float& transmission, float distance, const ShadeSample* sample);
    // Follows a ray to its nearest hit and shades it: the hit's distance, or 1e8 when nothing
    // was met or the depth limit was reached.
    float TraceRay(std::int16_t depth, float weight, const Vec3& origin, const Vec3& direction,
                   Vec3& color, float index, Vec3& unshadowed, float& transmission, RayHit& hit,
                   float distanceSoFar);
    // The camera ray through the window point (x right, y up, from the view's centre, the pan
    // taken off); colour components clamped to at most 1.
    float TracePixelRay(float x, float y, Vec3& color, Vec3& unshadowed, float& transmission);
    // The pixel being traced, from the view's centre: x to the right, y upwards.
    void SetSamplePixel(std::int16_t x, std::int16_t y);
    // The sample pixel's place in the camera's rotoscope rectangle, 0 at its left (top) edge
    // and 1 at its right (bottom) edge; 1.0 without a rotoscope or with an empty rectangle.
    float RotoscopeU() const;
    float RotoscopeV() const;
    // The camera rotoscope's image at window pixel (x, y), where front projection samples it:
    // false without a placed rotoscope with an image, outside the image or on a transparent part.
    bool CameraImageAt(int x, int y, Vec3& color, float& alpha) const;
    // The progressive preview of a final render onto the preview context's window (see
    // ProgressivePreview.h): 0 done, 2 aborted, 3 a camera ray failed.
    int RenderProgressive();
    // 1 when light arrives along `toLight` from the point of `hit` (a copy, overwritten by
    // the queries) across `distance`, with the filter colour in `transmission`; 0 in shadow.
    int TraceShadowTransmission(const Vec3& toLight, RayHit hit, float distance, Vec3& transmission,
                                float footprint);
    // How far off the surface at `hit` its shadow rays start: past what the ray leaves of its
    // patch may stand above it. `onShadedPatch`: the point lies on the patch being shaded by
    // micro-quadrangles, not on a leaf that a ray met.
    float ShadowRayLift(const RayHit& hit, bool onShadedPatch);
    // 1 when the surface at `hit` lets light through, with its filter colour.
    int GetHitTransmission(const Vec3& direction, Vec3& normal, const RayHit& hit, Vec3& filter,
                           float footprint);
    // Fills the sample for a ray hit: attributes, materials, image maps, roughness. The
    // caller has set its normal, view direction, footprint and frame.
    void PrepareHitSample(ShadeSample& sample, const RayHit& hit);
    // The motion vector of the primary hit's point, for motion blur: the corners' motion
    // blended at the hit; (0, 0, 0) unless a segment's leaf was hit.
    void MotionVectorAtSample(Vec3& out) const;
    // Refractions on the path of the ray being followed; past kMaxPathRefractions a refracted
    // ray ends as at the depth limit.
    std::int16_t pathRefractions = 0;

private:
    // One object's draw, its list run and let go; kept when its figure is being kept.
    int DrawBone(Bone& bone, int drawFlag, RenderKind kind);

    PatchMapSample* spareMapSamples_ = nullptr;
    // The model of the segment whose attributes were last looked up.
    const Segment* shadedSegment_ = nullptr;
    const FigureCache* shadedModel_ = nullptr;
    // How near the triangle being shaded lies, for its fragments; made for its first one.
    TriangleNearness shadedNearness_;
    bool nearnessMade_ = false;
    // The sags that shadow rays are lifted by, of the patch being shaded and of the patch that
    // a traced ray met last.
    LeafSagMemo shadedPatchSag_;
    LeafSagMemo hitPatchSag_;
};

// Refractions a camera ray's path may make: a ray caught by total internal reflection would
// otherwise bounce as long as the surfaces hold it.
constexpr std::int16_t kMaxPathRefractions = 16;
// Reflection depth at which a ray is no longer traced.
constexpr std::int16_t kRayDepthLimit = 5;

// 1 when a ray along `direction` refracts at a surface of `normal` with the ratio of indices
// `ratio`, `refracted` its new direction; 0 on total internal reflection, `refracted` then the
// mirror direction.
int Refract(float ratio, const Vec3& direction, const Vec3& normal, Vec3& refracted,
            float cosIncidence);

// The corners and (unless `cornersOnly`) handles of the patch in window coordinates, as the
// control points' caches give them for the context; a three-sided patch has no edge-3 handles.
// Not thread-safe: the caches and hook scratch are shared.
void FetchPatchScreenPoints(Patch& patch, const RenderInfo& context, bool cornersOnly,
                            PatchPiece& output);

// The patch's first displacement or fractal map; null when it has none.
const SurfacePatchEntry* FindDisplacementEntry(const Patch& patch);

// Perspective culling of a piece against the render context's depth upper bound and the eye
// plane. The points looked at are the corners in vector mode (or with `cornersOnly`), else the
// whole boundary, less the unused column-0 handles of a three-sided patch. A piece is near
// clipped when it lies wholly nearer than the depth upper bound and the eye plane both: a
// camera's bound lies far beyond the eye plane, and the parts of a surface between them are
// drawn wherever a larger piece reaches past the bound, so its smaller pieces must be too.
bool PieceIsNearClipped(const RenderInfo& context, const PatchPiece& piece, bool threeSided,
                        bool cornersOnly);
bool PieceCrossesEyePlane(bool cornersOnly, const PatchPiece& piece, bool threeSided);
// True when every point of the piece's boundary lies in front of the eye plane (z > kEyePlaneZ),
// where nothing is projected, or no further beyond it than the sliver.
bool PieceIsAtTheEye(const PatchPiece& piece);
