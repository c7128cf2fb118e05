// How a view maps view space onto its window: the pan, the zoom and the scales it sets, the
// aspect, the perspective divisor and the window centre, and the projection through them. A
// render of part of a view carries exactly these over from the view.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

// The eye plane: in perspective a view-space point whose z lies above it is too close to or
// behind the eye to have a window position.
inline constexpr float kEyePlaneZ = -0.99f;

class ViewProjection {
public:
    // The user's magnification.
    float Zoom() const { return zoom_; }
    // Sets the zoom and the scales that follow from it: the unit scale times the zoom, the
    // vertical one times the aspect.
    void SetZoom(float zoom) {
        zoom_ = zoom;
        horizontalScale = unitScale * zoom;
        verticalScale = aspect * horizontalScale;
    }

    // Turns a view-space point into window coordinates in place; z stays as the depth. A
    // perspective point above the eye plane is rejected: false, and the point is left as it was.
    bool ProjectViewPoint(Vec3& point) const {
        float x = point.x, y = point.y;
        if (focalFactor != 0) {
            if (point.z > kEyePlaneZ)
                return false;
            float depth = point.z / focalFactor;
            x /= depth;
            y /= depth;
        }
        point.x = (x + panX) * horizontalScale + windowCenterX;
        point.y = windowCenterY - (y + panY) * verticalScale;
        return true;
    }

    // The window units per view unit that the zoom multiplies.
    float unitScale = 1.0f;
    // Window units per view unit along x and y (the effective scale); the vertical one is
    // aspect times horizontal.
    float horizontalScale = 1.0f;
    float verticalScale = 1.0f;
    float aspect = 1.0f;
    // View-space offsets added before scaling.
    float panX = 0;
    float panY = 0;
    // 0 for a parallel projection; otherwise the perspective divisor (negative in views that
    // look down -Z, so that points in front of the eye have z at or below the eye plane).
    float focalFactor = 0;
    // Window position of the view-space origin: half the view's width and height.
    std::int16_t windowCenterX = 0;
    std::int16_t windowCenterY = 0;

private:
    float zoom_ = 1.0f;
};
