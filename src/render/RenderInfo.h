// The render context that a view or an output hands to the renderer and to the objects'
// drawing code: target geometry, projection, state flags, the A-buffer, and the options each
// kind of view or output answers in its own way.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/ModeContainer.h"
#include "foundation/ViewGeometry.h"
#include "render/FrameBuffer.h"
#include "render/RenderPause.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Bone;
class Camera;
class Chor;
class ControlPoint;
class DisplayList;
class DisplayWindow;
class Figure;
class FigureCache;
class GABuffer;
class Light;
class Manipulator;
class VeskObject;
enum class SchemeColor;

// Bits of the render context's flags.
enum RenderFlag : std::uint32_t {
    kRenderBufferReady = 0x1,
    kRenderVectorMode = 0x2,
    kRenderViewChanged = 0x4,
    kRenderCameraOrLightView = 0x8,
    kRenderBoundPass = 0x80,
    kRenderAbort = 0x100,
    kRenderFrameBufferReleased = 0x400,
    kRenderBusy = 0x800,
    kRenderRotoscopes = 0x1000,
    kRenderProgressive = 0x2000,
    kRenderShaded = 0x4000,
    kRenderWireframe = 0x8000,
    kRenderFinal = 0x10000,
};
// During the bound pass each control point's previous projected position is kept, back in
// view space, before the new one is computed.
constexpr std::uint32_t kRenderStorePreviousPositions = kRenderBoundPass;

// What GetDocumentKind answers.
enum DocumentKind : std::int16_t {
    kDocumentShadowOrPolygons = 0,
    kDocumentModel = 1,
    kDocumentAction = 2,
    kDocumentChoreography = 3,
    kDocumentMaterial = 5,
    kDocumentChannel = 6,
};

// What a render draws, chosen by the view or manipulator that asks for it and handed on to
// every object's draw.
enum class RenderKind {
    // Everything on a cleared buffer.
    kWhole = 0,
    // A change of the start object: it is marked as moving and the constraints are applied
    // around it; on a cleared buffer everything but the moving objects is drawn (figures always),
    // and of the patches those away from the selection. Never interruptible.
    kStill = 1,
    // Drawn over what is there: the moving objects (every figure in a shaded view) and the
    // patches near the selection; no grid.
    kMoving = 2,
    // On a cleared buffer only figures, and only in a shaded view.
    kShadedFigures = 3,
    // Everything on a cleared buffer without the action's ground lines and stride guide. Never
    // interruptible.
    kWithoutStride = 4,
    // Drawn over what is there: the patches near the selection of every object; no guides.
    kNearSelection = 5,
    // Everything on a cleared buffer but the patches near the selection. Never interruptible.
    kAwayFromSelection = 6,
};

// The scene driver's and the object walk's answers. An object's own draw may answer other
// non-zero values; the walk stops and passes them on.
enum RenderAnswer : int {
    kRenderDrawn = 0,
    kRenderFailed = 1,
    kRenderStopped = 2,
};

// Left, right, top, bottom in window pixels.
struct WindowRect {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Left and top far right and down, right and bottom far left and up: any union replaces it.
constexpr WindowRect kEmptyDirtyRect{32000, -32000, 32000, -32000};

// The bounding box of both rectangles.
constexpr WindowRect UnionOf(const WindowRect& a, const WindowRect& b) {
    return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
            std::max(a.bottom, b.bottom)};
}

class RenderInfo : public ViewGeometry {
public:
    // Contexts live in the general pool; new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    // Asks the display device for the render buffer (none without a device).
    RenderInfo();
    // Deletes the render buffer.
    virtual ~RenderInfo();
    RenderInfo(const RenderInfo&) = delete;
    RenderInfo& operator=(const RenderInfo&) = delete;

    // The flags change only through atomic bit operations: the user-interface thread sets the
    // abort bit while the render thread changes others.
    std::uint32_t Flags() const { return flags_.load(std::memory_order_acquire); }
    bool HasFlag(std::uint32_t bits) const { return (Flags() & bits) != 0; }
    void SetFlags(std::uint32_t bits) { flags_.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearFlags(std::uint32_t bits) { flags_.fetch_and(~bits, std::memory_order_acq_rel); }
    // The abort bit of this context or of the one it renders for (a shadow pass's main one).
    // A pause asked for on either holds the caller here until it is released.
    bool IsAborted() const {
        HoldIfPaused();
        if (abortSource)
            abortSource->HoldIfPaused();
        return HasFlag(kRenderAbort) || (abortSource && abortSource->HasFlag(kRenderAbort));
    }
    void HoldIfPaused() const {
        if (pause && pause->IsRequested())
            pause->HoldWhileRequested();
    }

    // Stores the inclusive clip rectangle and its width and height, and makes the render buffer
    // at that size, with a depth plane unless `depth` is false (nothing is drawn into it with
    // depth); false when there is no buffer or it could not be made.
    bool SetViewRect(int left, int top, int right, int bottom, bool depth = true);
    // Clears the render buffer in the clip rectangle as far as the clear rectangle (the
    // rectangle presented last) reaches; false without a buffer.
    bool ClearBuffer();
    // After a change of view geometry: the next final render starts from an empty A-buffer.
    void ReleaseFrameBuffer();
    // Shows the rendered clip rectangle, which the buffer holds at its top left, at the clip
    // rectangle's place in the window; false without a buffer or when the present failed.
    bool PresentAtClipRect(DisplayWindow* window);

    // 1 when the Bezier edge (view-space points) fits within one pixel: each later point is
    // strictly less than a pixel (scaled |dx| + |dy|) from p0. Never in perspective when a
    // point lies in front of the eye plane (z > kEyePlaneZ).
    int EdgeIsSubPixel(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) const;

    // ---- render entry and scene driver (SceneDriver.cpp)
    // Draws the scene from `start` (null: the scene's top object), on a worker thread that user
    // input may stop when the "Interrupt Drawing" preference asks for it; a final render is
    // resolved into the render buffer. 1 when the render completed; 0 when the context was busy,
    // the streak-blur buffers could not be had, the driver failed or the render was stopped.
    int Render(Bone* start, int drawFlag, RenderKind kind);
    // The scene driver: kRenderDrawn (also with nothing to draw), kRenderStopped by the abort
    // bit, kRenderFailed when the frame buffer's region, the shadow context, a tessellation
    // context or the patch list could not be had (also past the largest patch number), else an
    // object's first non-zero answer.
    int RenderScene(Bone* start, int drawFlag, RenderKind kind);
    // The visibility pass on every worker: patch numbers and depths of every figure's patches
    // into the frame buffer, then the list of the visible numbers. The bound-pass bit is
    // restored on every path.
    int RunBoundPass(Bone* start, int drawFlag, RenderKind kind);
    // The streak-blur buffers of a final render; false when they cannot be had.
    bool PrepareStreakBlur();
    void ReleaseRenderCaches();
    // The view matrices of every changed bone (every bone after a view change) of the object,
    // its descendants and its following sibling bones.
    void TransformBones(Bone* object);
    // Called after the buffer is cleared in interactive renders.
    virtual void PerFrameHook() {}
    // Where every light of the scene is and where it points, in the space the render lights
    // points in.
    void PlaceLights();

    // ---- view navigation (ApplyViewAngle.cpp)
    // The view rotation of the view kind: the fixed angles, or the user angles of the bird's
    // eye view, in a parallel projection. Camera and light views keep their viewpoint.
    void ApplyViewAngle();
    // Takes the scene, viewpoint and zoom of a view's render context, at the view's time, and
    // fits them to this context's size: a camera's frame fills it, other views keep the
    // source's pan and scale it to the side that limits (CopyViewSettings.cpp).
    void CopyViewSettings(const RenderInfo& source, float viewTime);
    // Resets the pan and scales a perspective view so that the camera's 4:3 frame of 640 by
    // 480 units fits the inclusive rectangle, less 10 pixels a side with `margin`.
    void FitCameraFrame(const WindowRect& rect, float depth, bool margin);

    // ---- interactive drawing (InteractiveDrawing.cpp)
    // The grid of a parallel view, its lines through the origin in the axis colours.
    void DrawGrid();
    // The three world axes in the lower left corner, turned as the view sees them. (With a
    // manipulator, its axis matrix turns them once manipulators exist.)
    void DrawAxisGizmo();
    // One axis 20 pixels long from the origin, at the upper depth bound, and its label beside
    // its end; nothing for an axis that points straight at the viewer.
    void DrawAxis(const Mat3& orientation, int originX, int originY, const Vec3& axis,
                  const ColorBytes& color, const char* label);
    // One normal line per patch without a hidden corner, until the abort bit is set.
    void DrawPatchNormals(FigureCache& model);
    void DrawLineRelative(DisplayList& list, const Vec3& start, const Vec3& offset) const;
    void DrawPoint(const Vec3& /*position*/, const ColorBytes& /*color*/) const {}
    // Called for every view in bones mode when a bone changes.
    virtual void BoneHook(VeskObject* /*object*/) {}

    // ---- models and bones in interactive views (BoneDrawing.cpp, EditSpline.cpp)
    // The chain from `first` and every descendant into the list, children before parents;
    // `ancestorSelected` marks bones below a selected one.
    void DrawBoneTree(DisplayList& list, Bone* first, bool ancestorSelected);
    // Every bone of the figure in a display list of its own, drawn at once.
    void DrawFigureBones(Figure& figure);
    // The piece of the spline being drawn from the modeler's current point, in a list of its
    // own: in the scheme colour `item`, or erased with flag 0x2. Nothing in a shaded view or
    // without a current group or point. Answers 1.
    int DrawEditSpline(SchemeColor item, std::uint32_t flags);
    // The same piece into the caller's list, in "Selected Control Points", left in line mode.
    int DrawEditSplineInto(DisplayList& list);
    // The depth bounds of an interactive render from the scene's box in view space (and the
    // floor grid's in a choreography with the grid on): upper r, lower -r for the largest
    // coordinate r. Final renders and bound passes keep theirs (DepthRange.cpp).
    void UpdateDepthRange();

    // Extends the box by the corners of the ground grid in view space, when the grid's spacing
    // spans more than 5 window units (RenderGrid.cpp).
    void ExtendBoundsByGrid(Vec3& minimum, Vec3& maximum) const;
    // The choreography's ground grid on y = 0: 51 lines each way, 25 spacings either side of the
    // origin, those through it in the x and z axis colours, every fifth from the edge in the
    // grid colour, the others in a minor colour; nothing when the spacing spans 5 window units
    // or less (RenderGrid.cpp).
    void DrawChorFloorGrid();

    // The streak-blur motion of a control point: from its projected position, back in view
    // space, towards its motion reference position, scaled by the shutter angle over 360, in
    // screen x and y pixels and a view-space z offset. Zero without a reference position.
    void GetMotionVector(Vec3& out, ControlPoint& point) const;

    // Draws the visible rotoscopes of the owner that this view shows into the render buffer,
    // reloading a numbered image when the view's time shows another frame
    // (ImageMapDrawing.cpp).
    void DrawRotoscopes(VeskObject* owner);
    // The screen rectangle of every visible rotoscope of the render root and of the camera's,
    // for the shading of front-projection targets in a final render.
    void PlaceRotoscopes();
    // The window position of the camera image's origin: the projection centre moved by the
    // image offset along both axes.
    void GetImageOrigin(float& x, float& y) const;

    // ---- the options, with the defaults of every context
    virtual float GetGridSpacing() const { return 1.0f; }
    virtual bool ShowNormals() const { return false; }
    virtual bool IsGridOn() const { return false; }
    virtual void SetGridOn() {}
    virtual void SetGridOff() {}
    virtual bool ShowReflections() const { return false; }
    virtual bool ShowShadows() const { return false; }
    virtual bool IsFlatShaded() const { return false; }
    virtual bool IsDithered() const { return true; }
    virtual bool IsAntiAliased() const { return true; }
    virtual void SetAntiAliasOn() {}
    virtual void SetAntiAliasOff() {}
    virtual bool ShowBones() const;
    virtual bool ShowControlPoints() const;
    virtual bool ShowMarkers() const { return false; }
    // 1 selects the streak blur.
    virtual int GetBlurType() const { return 0; }
    virtual int GetStrobePasses() const { return 0; }
    virtual std::int16_t GetDocumentKind() const = 0;
    // The background of the context's camera as last evaluated; without a camera, the colour
    // scheme's.
    virtual ColorBytes GetBackgroundColor() const;
    virtual bool IsShadowPass() const { return false; }
    virtual bool IsPolygonOutput() const { return false; }
    virtual VeskObject* GetRenderRoot() const { return nullptr; }
    // The context makes the picture a file keeps, at any quality: cleared to its own background
    // (GetBackgroundColor) rather than the editor's, without the editor's grids and guides, and
    // without the glyphs of cameras, lights and null objects, which no camera sees.
    virtual bool IsCameraPicture() const { return false; }

    // ---- what the context shows and how
    GABuffer* renderBuffer = nullptr; // owned
    Chor* sceneRoot = nullptr;        // not owned
    // The object-to-view matrix of the object being drawn.
    const Matrix34* objectToView = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    // The title of the camera or light the view looks through, as ApplyViewAngle found it; the
    // caption says it, also while the scene is taken apart around the view. Empty otherwise.
    std::string shownTitle;
    Manipulator* manipulators = nullptr; // head of the view's chain
    float time = 1.0f;
    // Set for a render of a change of the current object alone: its kStill marks what moves
    // with the start object but, with the scene evaluated at this time, applies no constraints,
    // as nothing moved.
    bool selectionChange = false;
    float subdivisionTolerance = 0;
    float frameProgress = 0;
    ColorBytes backgroundColor{};
    // Blue, green, red of backgroundColor over 255.
    float backgroundFloats[3] = {0, 0, 0};
    std::uint32_t shutterAngle = 360;
    // 0-6 fixed angles, 100-199 a camera of the scene, 200 and up a light.
    std::int16_t viewKind = 0;
    std::uint16_t imageOffset = 5;
    // Where the view's client area lies on the screen; the view's frame keeps it current.
    std::int32_t screenX = 0, screenY = 0;
    // Nothing has been drawn into a new context.
    WindowRect dirtyRect = kEmptyDirtyRect;
    WindowRect presentedRect;
    WindowRect previousDirtyRect = kEmptyDirtyRect;
    // Which layer of a model the view edits.
    ViewModeContainer viewMode;
    float viewAngles[3] = {0, 0, 0};
    float userViewAngles[3] = {0, 0, 0};
    FrameBuffer frameBuffer;
    // Workers of the final passes; 0 for one per core.
    int passWorkers = 0;
    // How long each band of the last visibility and shading passes took, so that the next
    // frame's workers take the dear bands first instead of meeting one at the end of the pass.
    std::vector<double> visibilityBandSeconds, shadingBandSeconds;
    // Set by a final frame that shaded a model or camera with an image map whose image is
    // missing (left out, the frame went on without it); never cleared by a render.
    bool imageMapsLeftOut = false;
    // Whose abort bit also stops this context's walks; not owned.
    const RenderInfo* abortSource = nullptr;
    // The pause the abort tests honour; none for views that are never paused. Not owned.
    RenderPause* pause = nullptr;
    // Never shared by two contexts of one run, so that a context made where a destroyed one
    // lay is not taken for it (a model's remembered evaluation compares both).
    const std::uint64_t contextSerial = NextContextSerial();

private:
    static std::uint64_t NextContextSerial();
    std::atomic<std::uint32_t> flags_{kRenderFrameBufferReleased | kRenderRotoscopes};
};
