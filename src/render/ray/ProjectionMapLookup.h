// Projection (whole-surface) image maps looked up at a ray hit from the owner segment's space:
// planar, cylindrical and spherical, with the repeat counts along s and t and bump tilts.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "images/Reflect.h"

#include <cstdint>

class ImageBuffer;
struct ImageSequence;

// What a lookup reads of a projection map.
struct ProjectionMapView {
    std::uint8_t type = 0;
    std::uint8_t flags = 0;
    std::int16_t repeatS = 0;
    std::int16_t repeatT = 0;
    float value = 1;
    ImageBuffer* image = nullptr;
    const ImageSequence* sequence = nullptr;
};

// What a lookup reads of the segment that owns the hit: world to its space, its placement
// (bump gradients are turned by its 3 x 3 part) and the box of its render part.
struct ProjectionOwner {
    Matrix34 toOwner = IdentityMatrix();
    Matrix34 placement = IdentityMatrix();
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {0, 0, 0};
};

// Where a lookup samples and with what filter radius; the pixel position and radius of the
// last lookup, for the caller's curiosity (tests).
struct ProjectionSample {
    Vec3 color{0, 0, 0};
    float alpha = 0;
    float x = 0, y = 0, radius = 0;
};

enum class ProjectionKind { kNone, kPlanar, kCylindrical, kSpherical };
// The one lookup a map's flags pick: planar when no bit but the screen bit is set, else
// cylindrical when its bit is set, else spherical when its bit is set.
ProjectionKind ProjectionKindOf(std::uint8_t flags);

// x less x truncated to a 16-bit integer, a negative result taken as 0; false when x does
// not fit 16 bits.
bool Fract16(float x, float& out);

// Each answers 1 when the image answered with an alpha other than 0, else 0. `normal` is
// read and, for bump maps, tilted in place.
int SamplePlanarMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                    const ProjectionMapView& map, ProjectionSample& out, float footprint, int frame,
                    float rotoscopeU, float rotoscopeV);
int SampleCylindricalMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                         const ProjectionMapView& map, ProjectionSample& out, float footprint,
                         int frame, float rotoscopeV);
int SampleSphericalMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                       const ProjectionMapView& map, ProjectionSample& out, float footprint,
                       int frame);
