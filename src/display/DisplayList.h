// The list of drawing primitives of one drawing pass of a view: filled with points, lines and
// triangles, ended, executed on the buffer of its render context, deleted. Screen points are x
// and y in buffer pixels and z the view-space depth; world points pass through the context's
// view transform. The low-level operations write vertices and primitives; the shapes above them
// clip themselves to the view.
#pragma once

#include "display/GAObjectRef.h"
#include "foundation/Vector.h"

class ControlPoint;
class DisplayListNode;
class GATexture;
class RenderInfo;
class ShadeContext;
struct ScreenTriangle;
struct ShadeVertex;

class DisplayList {
public:
    // Vertices one node of the list holds.
    static constexpr int kNodeCapacity = 1024;

    explicit DisplayList(RenderInfo* view) : renderInfo(view) {}
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    // Deletes every node and empties the current colour.
    virtual ~DisplayList() = default;

    // ---- low-level operations and shapes, in the order of the device's table
    virtual DisplayListNode* NewNode(DisplayListNode* head, RenderInfo* view, int capacity,
                                     int vertexMode) = 0;
    virtual void SetColor(const GAObjectRef* color) = 0;
    virtual void BeginBatch() = 0;
    virtual int SetTexture(GATexture* texture, int type) = 0;
    // 0 when n more vertices fit; else the list moved to a new node and the caller opens its
    // run again: 1.
    virtual int EnsureRoom(int count) = 0;
    // Each vertex operation answers the vertex's index.
    virtual int AddVertex(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddTexturedVertex(const Vec3& point, const GAObjectRef* color, float u,
                                  float v) = 0;
    virtual int AddColoredVertex(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddCurrentColorVertex(const Vec3& point) = 0;
    virtual int AddVertexNoExtent(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddWorldVertex(float x, float y, float z, const GAObjectRef* color) = 0;
    virtual void BeginProcessVertices() = 0;
    virtual void BeginLines() = 0;
    virtual void DrawWorldLineShaded(const Vec3& a, const Vec3& b, const GAObjectRef* colorA,
                                     const GAObjectRef* colorB) = 0;
    virtual void DrawWorldLineColored(const Vec3& a, const Vec3& b, const GAObjectRef* color) = 0;
    virtual void DrawWorldLine(const Vec3& a, const Vec3& b) = 0;
    virtual void AddLine(int a, int b) = 0;
    virtual void DrawLineShaded(Vec3 a, const GAObjectRef* colorA, Vec3 b,
                                const GAObjectRef* colorB) = 0;
    virtual void DrawLineColored(Vec3 a, Vec3 b, const GAObjectRef* color) = 0;
    virtual void DrawLine(Vec3 a, Vec3 b) = 0;
    // The clipping may move the points.
    virtual void DrawLineColoredRef(Vec3* a, Vec3* b, const GAObjectRef* color) = 0;
    virtual void DrawLineRef(Vec3* a, Vec3* b) = 0;
    virtual void DrawLineColoredNoExtent(Vec3 a, Vec3 b, const GAObjectRef* color) = 0;
    // 0 when the line lies behind the near plane.
    virtual int DrawViewLine(const Vec3* a, const Vec3* b) = 0;
    virtual void DrawRectColored(int left, int top, int right, int bottom, float z,
                                 const GAObjectRef* color) = 0;
    virtual void DrawRect(int left, int top, int right, int bottom, float z) = 0;
    virtual void DrawRectColoredEx(int left, int top, int right, int bottom, float z, int unusedA,
                                   int unusedB, const GAObjectRef* color) = 0;
    virtual void DrawWorldEllipseColored(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                                         const GAObjectRef* color) = 0;
    virtual void DrawWorldEllipse(const Vec3& center, const Vec3& axisA, const Vec3& axisB) = 0;
    virtual void DrawCircleColored(const Vec3* center, const float* radius,
                                   const GAObjectRef* color) = 0;
    virtual void DrawCircle(const Vec3* center, const float* radius) = 0;
    virtual void DrawWorldSphereOutline(float x, float y, float z, float radius,
                                        const GAObjectRef* color) = 0;
    virtual void DrawControlPointMarker(const Vec3* point, const GAObjectRef* color) = 0;
    virtual void BeginPoints() = 0;
    virtual void AddScreenPointColored(const Vec3* point, const GAObjectRef* color) = 0;
    virtual void AddScreenPoint(const Vec3* point) = 0;
    virtual void AddPoint(int index) = 0;
    virtual void DrawSplineSegment(ControlPoint* point, bool fixedSteps) = 0;
    virtual void DrawPendingSegments(ControlPoint* point, bool fixedSteps) = 0;
    virtual void DrawSplineSegmentHalf(ControlPoint* point, bool half) = 0;
    virtual void DrawSegmentChord(ControlPoint* point) = 0;
    // 0 when nothing is left after clipping.
    virtual int DrawViewLineToRect(const Vec3* a, const Vec3* b, int* penX, int* penY, int unused,
                                   bool* restart) = 0;
    virtual int LineToViewPoint(int* penX, int* penY, int* penZ, const Vec3* point,
                                bool* restart) = 0;
    virtual void BeginTriangles() = 0;
    virtual int AddTriangle(int a, int b, int c) = 0;
    virtual int DrawShadeTriangle(ShadeContext* shade) = 0;
    // The context's triangle clipped to the view (the scan fill of interactive shading).
    virtual int DrawClippedShadeTriangle(ShadeContext* shade) = 0;
    virtual int DrawShadeFan(ShadeContext* shade, ShadeVertex* vertices, int count) = 0;
    virtual int DrawTriangle(ScreenTriangle* triangle) = 0;
    virtual void DrawFilledRectColored(int left, int top, int right, int bottom, float z,
                                       const GAObjectRef* color) = 0;
    virtual void DrawFilledRect(int left, int top, int right, int bottom, float z) = 0;
    // The box of eight world corners lit by the scene's lights (the shaded form of bones).
    virtual int DrawLitBox(const Vec3* corners, const float* colorScale) = 0;
    virtual void End() = 0;
    // 0 when every node ran, 1 when the device failed.
    virtual int Execute() = 0;

    DisplayListNode* firstNode = nullptr;
    DisplayListNode* currentNode = nullptr;
    RenderInfo* renderInfo; // not owned; its buffer is the target
    GAObjectRef currentColor;
    int capacity = kNodeCapacity;
};
