// The arithmetic of moving a view: switching between view angles with a remembered zoom and pan
// each, the pan, zoom and turn drags, the zoom box, fitting to bounds, the turns of a camera and
// grid snapping. Plain functions over values, so that the view widgets only call them.
#pragma once

#include "foundation/Vector.h"
#include "render/ViewKinds.h"

#include <optional>

class RenderInfo;

// 0-5 the fixed angles, 6 the user-turned bird's eye view; cameras and lights lie beyond.
constexpr int kStandardViewAngles = 7;
// A zoom drag never goes below this.
constexpr float kSmallestZoom = 1e-8f;

// A view's zoom and pan for each standard angle; a zoom of -1 marks an angle never visited.
struct ViewAngleMemory {
    float* zoom;
    float* panX;
    float* panY;
};

// Whether the index names a standard angle or a camera or light of the view's scene.
bool IsViewIndexInScene(const RenderInfo& view, int index);

// Switches the view to `index`, storing the zoom and pan of the angle it leaves and taking those
// of the angle it enters; a camera or light view starts at pan (0, 0) and zoom 1, and an angle
// never visited keeps the zoom. In a turn the view keeps its zoom and pan. False when the index
// is the current one.
bool SwitchViewIndex(RenderInfo& view, ViewAngleMemory memory, int index, bool turning);

struct PanZoom {
    float panX = 0;
    float panY = 0;
    float zoom = 1;
};

// Pan of a move drag: the start pan moved by the mouse's travel in world units (screen y grows
// downwards).
PanZoom PanDragStep(const PanZoom& start, int startX, int startY, int x, int y);

// Zoom of a plain zoom drag: the start zoom times the square of x over start x, at least
// kSmallestZoom. None when the drag started at x = 0 or the result is no finite number.
std::optional<float> ZoomDragStep(float startZoom, int startX, int x);

// A rectangle of client pixels, its corners in any order.
struct DragRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsPoint() const { return left == right && top == bottom; }
};

// The zoom box fitted to the client area: the box's centre comes to the view's centre, and the
// zoom grows by the side that limits. The corners are put in order first.
PanZoom FitZoomBox(const PanZoom& current, DragRect box, int centreX, int centreY, int clientWidth,
                   int clientHeight);

// The pan that centres the two-dimensional box and, unless the box is smaller than 0.001 both
// ways (then none), the zoom that fits it with a tenth to spare.
struct BoundsFit {
    float panX = 0;
    float panY = 0;
    std::optional<float> zoom;
};
BoundsFit FitBounds(float minX, float minY, float maxX, float maxY, int clientWidth,
                    int clientHeight);

// A turn drag: A follows the vertical travel, C (or with Ctrl B) the horizontal, one degree a
// pixel. The horizontal angle not being turned is re-based at every step, so that switching
// between them mid-drag turns from where the mouse is.
struct TurnDrag {
    float startAngles[3] = {0, 0, 0};
    int startY = 0;
    int startXOfB = 0;
    int startXOfC = 0;

    void Begin(const float angles[3], int x, int y);
    // The angles at the mouse point.
    void Step(int x, int y, bool ctrl, float angles[3]);
};

// A turn of a view that looks through a camera, from the camera's state at the drag's start.
struct CameraTurn {
    Vec3 startPosition{0, 0, 0};
    Vec3 target{0, 0, 0};
    float startFocalLength = 0;
    float startTargetDistance = 0;
    // Whole degrees.
    float heading = 0;
    float pitch = 0;
    int startX = 0;
    int startY = 0;

    // `viewAxis` is the unit direction the camera looks along.
    void Begin(const Vec3& position, const Vec3& viewAxis, float focalLength, float targetDistance,
               int x, int y);

    struct Dolly {
        Vec3 position;
        float targetDistance;
    };
    // Shift: toward or away from the target along the line through it, by y over start y. None
    // when the drag started at y = 0 or the target distance was 0.
    std::optional<Dolly> DollyAt(int y) const;
    // Ctrl: the focal length scaled by x over start x. None when the drag started at x = 0.
    std::optional<float> FocalLengthAt(int x) const;
    // The camera turns where it stands: its orient vector, -100 times the unit vector from the
    // target toward the eye at the new heading and pitch.
    Vec3 LookAroundAt(int x, int y) const;
    struct Orbit {
        Vec3 position;
        Vec3 orient;
    };
    // An aimed camera moves round its target at `targetDistance`, looking at it.
    Orbit OrbitAt(int x, int y, float targetDistance) const;
};

// The coordinate rounded to the nearest multiple of the spacing, halves away from zero; values
// stay as they are when the spacing is not above 0.
float SnapToGrid(float value, float spacing);
