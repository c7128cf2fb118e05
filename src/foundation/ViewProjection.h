// How a view maps view space onto its window: the pan, the zoom and the scales it sets, the
// aspect, the perspective divisor and the window centre, and the projection through them both
// ways. A render of part of a view carries exactly these over from the view.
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
        SetScale(unitScale * zoom);
    }

    // Window units per view unit along x (the effective scale) and along y, aspect times it.
    float HorizontalScale() const { return horizontalScale_; }
    float VerticalScale() const { return verticalScale_; }
    // Sets the scale outright, the vertical one as aspect times it, and leaves the zoom: for
    // mappings that are no user's magnification (the channel graph's pixels per frame, a view
    // fitted to a camera's frame or to a render's size).
    void SetScale(float horizontal) {
        horizontalScale_ = horizontal;
        verticalScale_ = aspect * horizontal;
    }

    // Turns a view-space point into window coordinates in place; z stays as the depth. A
    // perspective point above the eye plane is rejected: false, and the point is left as it was.
    // The order of the float operations is fixed: an edge shared by two patches, and a point
    // drawn and then picked, must land on the same bits.
    bool ProjectViewPoint(Vec3& point) const {
        if (focalFactor != 0 && point.z > kEyePlaneZ)
            return false;
        point = ProjectedAnyDepth(point);
        return true;
    }
    // ProjectViewPoint, true only when the window point it gives is finite: a point that is
    // not, or a scale or pan too large, has no place in the window.
    bool ProjectViewPointFinite(Vec3& point) const {
        return ProjectViewPoint(point) && IsFinite(point);
    }
    // The projection without the eye-plane test, for a point already clipped to the near plane.
    Vec3 ProjectedAnyDepth(const Vec3& point) const {
        float x = point.x, y = point.y;
        if (focalFactor != 0) {
            float depth = point.z / focalFactor;
            x /= depth;
            y /= depth;
        }
        return {(x + panX) * horizontalScale_ + windowCenterX,
                windowCenterY - (y + panY) * verticalScale_, point.z};
    }

    // Window x, y with a view depth z back to view space in place. A perspective view refuses a
    // depth above the eye plane, or one that is no number: false, and the point is left as it
    // was. The offsets from the centre are multiplied by the depth before the pan comes off, so
    // in perspective this undoes ProjectViewPoint only where the pan is 0; stored and dragged
    // points have always been taken back this way.
    bool UnprojectViewPoint(Vec3& point) const {
        float depth = 1;
        if (focalFactor != 0) {
            if (!(point.z <= kEyePlaneZ))
                return false;
            depth = point.z / focalFactor;
        }
        point.x = (point.x - windowCenterX) * depth / horizontalScale_ - panX;
        point.y = (windowCenterY - point.y) * depth / verticalScale_ - panY;
        return true;
    }
    // The exact inverse of ProjectedAnyDepth, pan included, at the point's own depth whatever
    // it is: the view point that a window point came from.
    Vec3 UnprojectedAnyDepth(const Vec3& window) const {
        Vec2 plane = ViewPlanePoint(window.x, window.y);
        if (focalFactor != 0)
            plane = plane * (window.z / focalFactor);
        return {plane.x, plane.y, window.z};
    }
    // The window point with the scale and the pan taken off: its view-space x, y in a parallel
    // view, and in perspective where the eye's ray through it meets the depth of the focal
    // factor.
    Vec2 ViewPlanePoint(float windowX, float windowY) const {
        return {(windowX - windowCenterX) / horizontalScale_ - panX,
                (windowCenterY - windowY) / verticalScale_ - panY};
    }

    // The window units per view unit that the zoom multiplies.
    float unitScale = 1.0f;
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
    float horizontalScale_ = 1.0f;
    float verticalScale_ = 1.0f;
};
