// The shading pass of final renders: each micro-triangle walked down in sub-rows as the
// visibility pass walked it, each pixel it shows in evaluated at a sample, lit, packed and added
// to the frame buffer.
#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/PatchMapCoordinates.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/PatchBounds.h"
#include "render/RenderInfo.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/final/SampleEvaluation.h"
#include "render/final/SpanInterpolation.h"
#include "render/ray/Quadrangle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kMediumOutside = 0x1;

// The left end starts far right and the right end at -1, so an untouched sub-row has its left
// beyond its right and covers nothing. The first Widen with an x between the two moves both ends
// onto it: 80 gives the span 80 to 80.
constexpr float kEmptySubRowLeft = 32000.0f;
constexpr float kEmptySubRowRight = -1.0f;

// What a side carries down the rows: its depth, as the passes interpolate it, and, with streak
// blur, its motion.
struct SideRecord {
    // In a perspective view this is the reciprocal of the view depth, so a vertex at depth -4
    // carries -0.25. It has to go through InterpolatedToDepth before it is compared with a stored
    // depth.
    float z;
    Vec3 motion;
};

void Widen(SubRowSpan& span, float x) {
    span.left = std::min(span.left, x);
    span.right = std::max(span.right, x);
}

void ResetSubRows(ShadeContext& shade) {
    for (SubRowSpan& span : shade.subRows)
        span = {kEmptySubRowLeft, kEmptySubRowRight};
}

// A colour component on the packed scale: at most 1, times 2047, truncated. Negative values
// count as 0.
std::uint32_t PackedComponent(float value) {
    // The clamp comes before the conversion because a negative float has no defined unsigned
    // value. Truncation turns 0.5 into 1023, from 1023.5.
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 2047.0f);
}

// The input runs blue, green, red, so red is taken from index 2. Blue has one bit less than the
// others: 1.0 becomes 2047 and is then halved to 1023.
std::uint32_t PackBgr(const float bgr[3]) {
    return PackColor(PackedComponent(bgr[2]), PackedComponent(bgr[1]),
                     PackedComponent(bgr[0]) >> 1);
}

// The truncated mean of four packed colours, red and green as 11-bit values, blue as its ten
// bits times 2.
std::uint32_t MeanPackedColor(const std::uint32_t colors[4]) {
    // Each channel is summed apart so that no carry runs into its neighbour in the packed word.
    // Reds of 2047, 2047, 0 and 0 sum to 4094 and give 1023.
    std::uint32_t red = 0, green = 0, blue = 0;
    for (int i = 0; i < 4; ++i) {
        red += PackedRed(colors[i]);
        green += PackedGreen(colors[i]);
        blue += PackedBlueField(colors[i]) * 2;
    }
    return PackColor(red / 4, green / 4, (blue / 4) >> 1);
}

bool ExceedsHalf(const float values[3]) {
    return values[0] > 0.5f || values[1] > 0.5f || values[2] > 0.5f;
}

// The sub-samples lit after the pixel's own, in this order.
constexpr int kSubSlots[3] = {0, 1, 3};

} // namespace

// Prepares what is the same for the whole triangle (base attributes, view ray, map samples, the
// hit record), then lets ScanTriangle find the pixels. Returns 0 with nothing drawn when a map
// sample cannot be had, else 1, even if no pixel was shaded.
int TessellationContext::ShadeTriangle(ShadeContext& shade) {
    ShadeSample& sample = shade.sample;
    // Successive triangles mostly share a segment, so the model is looked up again only when the
    // segment changes. A segment without a cache leaves a null model, which later uses test for.
    if (currentSegment != shadedSegment_) {
        shadedSegment_ = currentSegment;
        const SegmentCache* definition =
            currentSegment ? currentSegment->GetSegmentCache() : nullptr;
        shadedModel_ = definition ? definition->GetModel() : nullptr;
    }
    // A patch's group attributes take precedence over those of the model; with neither, the sample
    // gets a null base.
    sample.baseAttributes = currentPatch->groupAttributes ? currentPatch->groupAttributes
                            : shadedModel_                ? &shadedModel_->surfaceAttributes
                                                          : nullptr;
    sample.segment = currentSegment;
    sample.frame = renderInfo.time;

    shade.E = shade.A.Cross(shade.B);
    // Focal length 0 means a parallel view: one view ray, straight down negative z, serves every
    // pixel, and all four slot distances are 0.
    if (shade.focalLength == 0) {
        const ShadeVertex& v0 = shade.vertices[0];
        shade.C = Vec3(v0.x, v0.y, v0.z);
        shade.viewRay = Vec3(0, 0, -1);
        std::fill(shade.distances, shade.distances + 4, 0.0f);
    } else {
        shade.D = shade.C;
    }

    // Points at the place where the next node's address belongs, so nodes are appended and the
    // list keeps the order of the patch's entries.
    PatchMapSample** link = &mapSamples;
    for (const SurfacePatchEntry* entry = currentPatch->entries; entry; entry = entry->next) {
        // A map whose image is missing leaves the patch as it would be without it.
        if (!entry->ownerMap || IsImageMissing(entry->ownerMap->image))
            continue;
        // The nodes made so far are given back before leaving, since the release further down is
        // not reached on this path.
        PatchMapSample* node = MakePatchMapSample();
        if (!node) {
            FreePatchMapSamples(mapSamples);
            return 0;
        }
        *link = node;
        link = &node->next;
        node->imageMap = entry->ownerMap;
        SampleMapCoordinates(*entry, shade.s, shade.t, *node);
        // Map distance per window pixel, measured between P00 and P33 in x and y only: 0.5 of the
        // map over 100 pixels gives 0.005. When both points fall on one window position the ratio
        // keeps the value the node came with, which avoids a division by zero.
        if (screenPoints) {
            const Vec3 across = screenPoints->P33 - screenPoints->P00;
            const float screen = std::hypot(across.x, across.y);
            if (screen != 0)
                node->sizeRatio = (entry->mapping[11] - entry->mapping[0]).Length() / screen;
        }
    }

    // The lighting reads the hit's point and its owner; secondary rays overwrite the rest.
    Quadrangle quadrangle;
    PatchGeometry geometry;
    geometry.patch = currentPatch;
    // The hit borrows two objects that live on this stack frame. They must outlast ScanTriangle,
    // and the pointers are cleared after it so that the query does not keep addresses of dead
    // locals.
    RayHit& hit = rayQuery.primaryHit;
    hit.owner = currentSegment;
    hit.object = &quadrangle;
    hit.geometry = &geometry;

    ScanTriangle(shade);
    FreePatchMapSamples(mapSamples);
    hit.object = nullptr;
    hit.geometry = nullptr;
    return 1;
}

// Follows the two sides down from the top vertex, one sub-row at a time, collecting the row's
// extremes in shade.spans and the covered part of each sub-row in shade.subRows. ShadeSpan is
// called at each fourth sub-row and once more for the row the walk ends in. A change to the
// arithmetic here must be made in RasterizeIdTriangle too, or interior pixels fail their equality
// test.
void TessellationContext::ScanTriangle(ShadeContext& shade) {
    // x in eighths of a pixel, y in quarter pixels (sub-rows); the same walk, in the same
    // float operations, as the visibility pass's, so that depths compare equal.
    const bool perspective = shade.focalLength != 0;
    float x[3], y[3], depths[3];
    for (int i = 0; i < 3; ++i) {
        const ShadeVertex& v = shade.vertices[i];
        // One unusable vertex drops the whole triangle, as it does in the visibility pass, so no
        // pixel waits for a triangle that only one pass accepts.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            (perspective && v.z > kEyePlaneZ))
            return;
        x[i] = v.x * 8;
        y[i] = v.y * 4;
        depths[i] = DepthToInterpolate(v.z, perspective);
    }
    // Made for the triangle's first fragment.
    nearnessMade_ = false;
    // The strict comparison keeps the lowest index among vertices of equal height. The choice
    // decides where both chains start, so it has to match the other pass.
    int top = 0;
    for (int i = 1; i < 3; ++i)
        if (y[i] < y[top])
            top = i;
    if (y[top] >= static_cast<float>(clipBottom + 1) * 4)
        return;

    const bool blur = renderInfo.GetBlurType() == 1;
    auto recordOf = [&](int vertex) {
        return SideRecord{depths[vertex], shade.vertices[vertex].motion};
    };
    float* spans = shade.spans;
    std::fill(spans, spans + 4, x[top]);
    ResetSubRows(shade);
    SideRecord leftSide = recordOf(top), rightSide = recordOf(top);
    // The chains leave the top vertex in opposite directions round the triangle: from vertex 1,
    // the left one heads for 2 and the right one for 0.
    ScanChain left{top, (top + 1) % 3, 1}, right{top, (top + 2) % 3, 2};

    // With clipTop 8 the walk can start no higher than sub-row 31, the last of row 7. Its row end
    // sets up the spans, side records and crossings for row 8, while ShadeSpan turns row 7 itself
    // away. For clipTop 0 the start is -1, which still counts as a row end because -1 & 3 is 3.
    const int firstSubRow = clipTop * 4 - 1;
    const float topSubRow = std::floor(y[top]);
    int r = topSubRow < static_cast<float>(firstSubRow) ? firstSubRow : static_cast<int>(topSubRow);

    // Takes the chain past the vertices that the current sub-row has reached; it loops because
    // short edges can put two of them in one sub-row. False means the side has come to its lowest
    // point.
    auto advance = [&](ScanChain& chain, SpanFloat low, SpanFloat high, SideRecord& side) {
        while (static_cast<float>(r) >= std::floor(y[chain.next])) {
            const float vx = x[chain.next];
            // The side's depth and motion move to the vertex only if it pushes the span outwards;
            // a vertex inside the span leaves them alone.
            if (vx < spans[low] || vx > spans[high]) {
                spans[low] = std::min(spans[low], vx);
                spans[high] = std::max(spans[high], vx);
                side = recordOf(chain.next);
            }
            // Coverage takes in the vertex whether or not it widened the side's span, since a
            // sub-row's extent is kept apart from the row's.
            Widen(shade.subRows[r & 3], vx);
            if (++chain.advances == 2)
                return false;
            const int following = (chain.next + chain.step) % 3;
            // Only a vertex that lies strictly higher ends the side. One at equal height is still
            // visited, so a flat bottom edge is covered up to its far end.
            if (y[following] < y[chain.next])
                return false;
            chain.current = chain.next;
            chain.next = following;
        }
        return true;
    };
    // Finds where the chain's current edge crosses a sub-row line. An edge from y 2 to 10 and x 80
    // to 112, cut at y 4, has t 0.25 and x 88. A level edge would divide by zero, so it answers
    // with its end and the side's last record.
    auto edgeAt = [&](const ScanChain& chain, float subRow, const SideRecord& last, float& ex,
                      SideRecord& record) {
        const float y0 = y[chain.current], y1 = y[chain.next];
        if (y1 == y0) {
            ex = x[chain.next];
            record = last;
            return;
        }
        const float t = (subRow - y0) / (y1 - y0);
        ex = x[chain.current] + (x[chain.next] - x[chain.current]) * t;
        const ShadeVertex& a = shade.vertices[chain.current];
        const ShadeVertex& b = shade.vertices[chain.next];
        const float za = depths[chain.current], zb = depths[chain.next];
        record.z = za + (zb - za) * t;
        record.motion = blur ? a.motion + (b.motion - a.motion) * t : last.motion;
    };
    // The two vertices only carry depth and motion to ShadeSpan; their z is the interpolated form,
    // not a view depth, and their other fields stay zero.
    auto shadeRow = [&](const SideRecord& l, const SideRecord& rt, int row) {
        ShadeVertex leftVertex{}, rightVertex{};
        leftVertex.z = l.z;
        leftVertex.motion = l.motion;
        rightVertex.z = rt.z;
        rightVertex.motion = rt.motion;
        ShadeSpan(shade, leftVertex, rightVertex, row);
    };

    // Where the edges cross the top of the current sub-row: with the vertices inside it and the
    // crossings at its bottom they bound the triangle's part of the sub-row, so that triangles
    // meeting along a row leave no sub-pixel between them.
    float leftTop = x[top], rightTop = x[top];
    // The left side moves first, and if it ends there the right side is not advanced for this
    // sub-row. The visibility pass evaluates them in the same order, which the depths of the last
    // row depend on.
    while (advance(left, kLeftmostLeft, kRightmostLeft, leftSide) &&
           advance(right, kLeftmostRight, kRightmostRight, rightSide)) {
        float leftX, rightX;
        SideRecord leftBelow{}, rightBelow{};
        // Edges are cut at the sub-row's lower boundary, so sub-row 43 uses y 44.
        const float below = static_cast<float>(r + 1);
        edgeAt(left, below, leftSide, leftX, leftBelow);
        edgeAt(right, below, rightSide, rightX, rightBelow);
        spans[kLeftmostLeft] = std::min(spans[kLeftmostLeft], leftX);
        spans[kRightmostLeft] = std::max(spans[kRightmostLeft], leftX);
        spans[kLeftmostRight] = std::min(spans[kLeftmostRight], rightX);
        spans[kRightmostRight] = std::max(spans[kRightmostRight], rightX);
        SubRowSpan& subRow = shade.subRows[r & 3];
        for (float edgeX : {leftTop, rightTop, leftX, rightX})
            Widen(subRow, edgeX);
        leftTop = leftX;
        rightTop = rightX;
        // Sub-row 43 is the last of pixel row 10. The row is shaded before anything is reset,
        // because ShadeSpan reads the spans and sub-rows from shade; the next row then starts from
        // the crossings just found.
        if ((r & 3) == 3) {
            shadeRow(leftBelow, rightBelow, r >> 2);
            leftSide = leftBelow;
            rightSide = rightBelow;
            spans[kLeftmostLeft] = spans[kRightmostLeft] = leftX;
            spans[kLeftmostRight] = spans[kRightmostRight] = rightX;
            ResetSubRows(shade);
        }
        ++r;
        if ((r >> 2) > clipBottom)
            return;
    }
    // The sub-row in which the walk ended has its vertices but not yet the crossings at its top.
    // Adding them closes the tip before this partly covered row is shaded from the last side
    // records.
    Widen(shade.subRows[r & 3], leftTop);
    Widen(shade.subRows[r & 3], rightTop);
    shadeRow(leftSide, rightSide, r >> 2);
}

// Shades the pixels of one row between the outermost edges. An interior pixel must match the
// stored depth exactly; an edge pixel is taken from every triangle that covers part of it, with a
// mask and a plane for the frame buffer to work with.
void TessellationContext::ShadeSpan(ShadeContext& shade, const ShadeVertex& left,
                                    const ShadeVertex& right, int row) {
    if (row < clipTop || row > clipBottom)
        return;
    const float* spans = shade.spans;
    // Spans are in eighths of a pixel, so a left edge at 87 starts in column 10. Clamping to the
    // clip rectangle keeps the worker within its own band.
    const int first = std::max(WholeUnits(spans[kLeftmostLeft] / 8), clipLeft);
    const int last = std::min(WholeUnits(spans[kRightmostRight] / 8), clipRight);
    if (first > last)
        return;
    RenderInfo& r = renderInfo;
    FrameBuffer& frame = r.frameBuffer;
    ShadeSample& sample = shade.sample;
    sample.segment = currentSegment;
    const bool perspective = shade.focalLength != 0;
    const bool blur = r.GetBlurType() == 1;
    const bool antiAliased = r.IsAntiAliased();
    const bool fractal = (currentPatch->flags & kPatchFractal) != 0;
    Vec3 geometric = shade.E;
    geometric.Normalize();
    // Made for the row's first fragment.
    SubRowSpan middles[4];
    bool middlesMade = false;

    for (int x = first; x <= last; ++x) {
        // Must stay the same computation as in FillIdSpan, since the result is compared for
        // equality with what that stored.
        float z = InterpolatedToDepth(
            SpanDepth(spans[kLeftmostLeft], spans[kRightmostRight], left.z, right.z, x),
            perspective);
        if (perspective && z > kEyePlaneZ)
            continue;
        bool edge = false;
        const float stored = frame.GetDepth(x, row, edge);
        Vec3& position = shade.samplePositions[kPixelSlot];
        if (!edge) {
            // A pixel no patch reached in the visibility pass takes no sample: its tile may not
            // exist, and bands sharing a tile must not make it.
            if (z != stored || stored == kEmptyDepth)
                continue;
            // The sample lies close to the pixel's far corner yet still truncates to this pixel:
            // column 10 gives 10.999.
            shade.mask = kFullCoverage;
            position = Vec3(static_cast<float>(x) + 0.999f, static_cast<float>(row) + 0.999f, 0);
        } else {
            // The mask comes from the four sub-row extents. An empty one means the span touches
            // the column but no sub-pixel, so there is nothing to shade.
            shade.mask = RowCoverage(static_cast<float>(8 * x), shade.subRows);
            if (!shade.mask)
                continue;
            position = Vec3(static_cast<float>(x), static_cast<float>(row), 0);
            CoverageCentroid(position, shade.mask);
        }
        Vec3 motion(0, 0, 0);
        if (blur) {
            const float w = SpanWeight(spans[kLeftmostLeft], spans[kRightmostRight], x);
            motion = w > 0 ? left.motion + (right.motion - left.motion) * w : left.motion;
        }

        PlaceSlot(r, shade, kPixelSlot, position.x, position.y);
        // The visibility comparison is over; from here z is the depth at the sample position,
        // which is what the fragment is stored with.
        z = shade.samplePositions[kPixelSlot].z;
        // Copied now because AddSample needs the window position, and the slot itself is handed to
        // SetPosition next.
        const Vec3 screenPoint = shade.samplePositions[kPixelSlot];
        sample.SetPosition(r, shade.samplePositions[kPixelSlot]);
        sample.viewDirection = shade.viewDirections[kPixelSlot];
        // A slot distance of -500 with a focal factor of 1000 gives a footprint of 0.5; a parallel
        // view has the same footprint of 1 everywhere.
        sample.footprint = perspective ? -shade.distances[kPixelSlot] / r.focalFactor : 1.0f;

        if (shadedModel_ && shadedModel_->projectionMaps) {
            // Screen-placed projection maps measure the pixel in the camera's rotoscope.
            SetSamplePixel(static_cast<std::int16_t>(x - r.windowCenterX),
                           static_cast<std::int16_t>(r.windowCenterY - row));
            sample.rotoscopeU = RotoscopeU();
            sample.rotoscopeV = RotoscopeV();
        }
        // A fresh copy for each pixel, because sample.normal points at it on fractal patches and
        // the maps may bend it. Other patches let the maps work on the slot's own normal.
        Vec3 working = geometric;
        sample.normal = fractal ? &working : &shade.sampleNormals[kPixelSlot];
        sample.sampleFlags = 0;
        sample.diffuseFactor = 1.0f;

        int shadowed = 0;
        if (!antiAliased) {
            sample.EvaluateMaterials();
            sample.ApplyProjectionMaps(shadedModel_ ? shadedModel_->projectionMaps : nullptr);
            ApplyImageMapsAtPoint(*this, shade, x, row);
            sample.FinishAttributes();
            shadowed = ShadeAndPack(shade, kPixelSlot);
        } else {
            AverageMaterial(shade, x, row);
            // Taken after AverageMaterial, so the difference below holds only what the image maps
            // did to the normal. That difference is reused for the sub-samples, which do not
            // sample the maps again.
            const Vec3 before = *sample.normal;
            if (!SampleCameraImage(x, row, currentSegment, sample))
                SampleImageMapsFiltered(shade, x, row);
            const Vec3 bump = *sample.normal - before;
            // On a fractal patch the maps bent the working copy, while ShadeAndPack lights with
            // the slot's normal, so the bend is carried over here.
            if (fractal) {
                shade.sampleNormals[kPixelSlot] += bump;
                shade.sampleNormals[kPixelSlot].Normalize();
            }
            sample.FinishAttributes();
            const float diffuseFactor = sample.diffuseFactor;
            shadowed = ShadeAndPack(shade, kPixelSlot);
            if (shadowed)
                frame.SetShadowFlag(x, row);

            const SurfaceAttributes& surface = sample.attributes;
            // Three more samples are lit only for interior pixels that are mostly transparent,
            // strongly reflective or on a shadow boundary. ShadeAndPack has run by now, as the
            // last test needs this pixel's shadow answer.
            const bool supersample =
                !edge &&
                (ExceedsHalf(surface.transparency) ||
                 (r.ShowReflections() && surface.reflectivity > 0.5f) ||
                 (r.ShowShadows() && frame.ShadowFlagDiffers(x, row, shadowed != 0, clipTop)));
            if (supersample) {
                std::uint32_t colors[4];
                // Wider than the 8-bit opacity because four values are summed: 255, 255, 255 and 0
                // make 765, which gives 191.
                unsigned opacity = fragment.opacity;
                colors[0] = fragment.color;
                // The sub-samples run FinishAttributes with a factor of 1; the pixel's own factor
                // is put back after the loop.
                sample.diffuseFactor = 1.0f;
                for (int i = 0; i < 3; ++i) {
                    const int slot = kSubSlots[i];
                    Vec3& slotNormal = shade.sampleNormals[slot];
                    slotNormal += bump;
                    slotNormal.Normalize();
                    // Undoes whatever the previous sub-sample left in the working normal.
                    working = geometric;
                    sample.normal = fractal ? &working : &slotNormal;
                    sample.FinishAttributes();
                    ShadeAndPack(shade, slot);
                    colors[i + 1] = fragment.color;
                    opacity += fragment.opacity;
                }
                sample.diffuseFactor = diffuseFactor;
                fragment.color = MeanPackedColor(colors);
                fragment.opacity = static_cast<std::uint8_t>(opacity / 4);
            }
        }
        const Vec3 added(screenPoint.x, screenPoint.y, z);
        FragmentPlane plane;
        if (edge) {
            // The triangle's plane is worked out at its first edge pixel and kept for its later
            // rows; a triangle that shows no edge pixel does without it.
            if (!nearnessMade_) {
                const ShadeVertex* v = shade.vertices;
                const float windowX[3] = {v[0].x, v[1].x, v[2].x};
                const float windowY[3] = {v[0].y, v[1].y, v[2].y};
                const float viewZ[3] = {v[0].z, v[1].z, v[2].z};
                shadedNearness_ = NearnessOfTriangle(windowX, windowY, viewZ, perspective);
                nearnessMade_ = true;
            }
            if (!middlesMade) {
                MiddleSpans(shadedNearness_, row, middles);
                middlesMade = true;
            }
            plane = PixelPlane(shadedNearness_, x, row);
            plane.inside = MiddleCoverage(middles, x);
        }
        // Without a fragment store the pixel has been lit but nothing is added. Motion and plane
        // are passed as null unless blur is on or the pixel is an edge.
        if (fragments)
            frame.AddSample(added, fragment, shade.mask, blur ? &motion : nullptr, *fragments,
                            edge ? &plane : nullptr);
    }
}

// Lights one slot and leaves the result in fragment, overwriting the previous one, so a caller
// that wants several must copy each. The return value is ShadePoint's answer, which ShadeSpan
// takes as the shadow flag; flat shading returns 0.
int TessellationContext::ShadeAndPack(ShadeContext& shade, int slot) {
    ShadeSample& sample = shade.sample;
    if (renderInfo.IsFlatShaded()) {
        fragment.color = PackBgr(sample.attributes.diffuseColor);
        fragment.opacity = 255;
        return 0;
    }
    RayHit& hit = rayQuery.primaryHit;
    // Direction and normal are turned into world space in place. A slot may therefore pass through
    // here only once after it is filled, and any bump has to be added to its normal beforehand.
    hit.point = shade.samplePositions[slot];
    Vec3& normal = shade.sampleNormals[slot];
    Vec3& direction = shade.viewDirections[slot];
    renderInfo.viewToWorld.RotateVector(direction);
    renderInfo.viewToWorld.RotateVector(normal);
    Vec3 color(0, 0, 0), unshadowed(0, 0, 0);
    float transmission = 1.0f;
    // The ray that arrived here travels outside any medium.
    rayQuery.flags |= kMediumOutside;
    pathRefractions = 0;
    const int answer = ShadePoint(0, 1.0f, normal, direction, hit, color, 1.0f, unshadowed,
                                  transmission, shade.distances[slot], &sample);
    const float bgr[3] = {color.x, color.y, color.z};
    fragment.color = PackBgr(bgr);
    // Opacity is the part not transmitted, rounded to the nearest step: a transmission of 0.5
    // gives 127.5 and is stored as 128.
    fragment.opacity =
        static_cast<std::uint8_t>((1.0f - std::clamp(transmission, 0.0f, 1.0f)) * 255.0f + 0.5f);
    return answer;
}
