// The list of drawing primitives of one drawing pass of a view: filled with points, lines and
// triangles, ended, executed on the buffer of its render context, deleted. Screen points are x
// and y in buffer pixels and z the view-space depth; world points pass through the context's
// view transform. The low-level operations write vertices and primitives; the shapes above them
// clip themselves to the view.
#pragma once

#include "display/GAObjectRef.h"
#include "foundation/Vector.h"

#include <cstdint>

class ControlPoint;
class DisplayListNode;
class GATexture;
class RenderInfo;
class ShadeContext;
struct ScreenTriangle;
struct ShadeClipVertex;
struct ShadeTriangle;

class DisplayList {
public:
    // Vertices one node of the list holds.
    static constexpr int kNodeCapacity = 1024;

    explicit DisplayList(RenderInfo* view) : renderInfo(view) {}
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    // Deletes every node and empties the current colour.
    virtual ~DisplayList();

    // ---- low-level operations and shapes, in the order of the device's table
    virtual DisplayListNode* NewNode(DisplayListNode* head, RenderInfo* view, int capacity,
                                     int vertexMode) = 0;
    virtual void SetColor(const GAObjectRef* color);
    virtual void BeginBatch();
    virtual int SetTexture(GATexture* texture, int type) = 0;
    // 0 when n more vertices fit; else the list moved to a new node and the caller opens its
    // run again: 1.
    virtual int EnsureRoom(int count);
    // Each vertex operation answers the vertex's index.
    virtual int AddVertex(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddTexturedVertex(const Vec3& point, const GAObjectRef* color, float u,
                                  float v) = 0;
    virtual int AddColoredVertex(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddCurrentColorVertex(const Vec3& point) = 0;
    virtual int AddVertexNoExtent(const Vec3& point, const GAObjectRef* color) = 0;
    virtual int AddWorldVertex(float x, float y, float z, const GAObjectRef* color) = 0;
    virtual void BeginProcessVertices();
    virtual void BeginLines();
    virtual void DrawWorldLineShaded(const Vec3& a, const Vec3& b, const GAObjectRef* colorA,
                                     const GAObjectRef* colorB);
    virtual void DrawWorldLineColored(const Vec3& a, const Vec3& b, const GAObjectRef* color);
    virtual void DrawWorldLine(const Vec3& a, const Vec3& b);
    virtual void AddLine(int a, int b) = 0;
    virtual void DrawLineShaded(Vec3 a, const GAObjectRef* colorA, Vec3 b,
                                const GAObjectRef* colorB);
    virtual void DrawLineColored(Vec3 a, Vec3 b, const GAObjectRef* color);
    virtual void DrawLine(Vec3 a, Vec3 b);
    // The clipping may move the points.
    virtual void DrawLineColoredRef(Vec3* a, Vec3* b, const GAObjectRef* color);
    virtual void DrawLineRef(Vec3* a, Vec3* b);
    virtual void DrawLineColoredNoExtent(Vec3 a, Vec3 b, const GAObjectRef* color);
    // 0 when the line lies behind the near plane.
    virtual int DrawViewLine(const Vec3* a, const Vec3* b);
    virtual void DrawRectColored(int left, int top, int right, int bottom, float z,
                                 const GAObjectRef* color);
    virtual void DrawRect(int left, int top, int right, int bottom, float z);
    virtual void DrawRectColoredEx(int left, int top, int right, int bottom, float z, int unusedA,
                                   int unusedB, const GAObjectRef* color);
    virtual void DrawWorldEllipseColored(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                                         const GAObjectRef* color);
    virtual void DrawWorldEllipse(const Vec3& center, const Vec3& axisA, const Vec3& axisB);
    virtual void DrawCircleColored(const Vec3* center, const float* radius,
                                   const GAObjectRef* color);
    virtual void DrawCircle(const Vec3* center, const float* radius);
    virtual void DrawWorldSphereOutline(float x, float y, float z, float radius,
                                        const GAObjectRef* color);
    virtual void DrawControlPointMarker(const Vec3* point, const GAObjectRef* color);
    virtual void BeginPoints();
    virtual void AddScreenPointColored(const Vec3* point, const GAObjectRef* color);
    virtual void AddScreenPoint(const Vec3* point);
    virtual void AddPoint(int index) = 0;
    virtual void DrawSplineSegment(ControlPoint* point, bool fixedSteps);
    virtual void DrawPendingSegments(ControlPoint* point, bool fixedSteps);
    virtual void DrawSplineSegmentHalf(ControlPoint* point, bool half);
    virtual void DrawSegmentChord(ControlPoint* point);
    // 0 when nothing is left after clipping.
    virtual int DrawViewLineToRect(const Vec3* a, const Vec3* b, int* penX, int* penY, int unused,
                                   bool* restart);
    virtual int LineToViewPoint(int* penX, int* penY, int* penZ, const Vec3* point, bool* restart);
    virtual void BeginTriangles();
    virtual int AddTriangle(int a, int b, int c) = 0;
    virtual int DrawShadeTriangle(ShadeContext* shade);
    // The context's triangle clipped to the view (the scan fill of interactive shading).
    virtual int DrawClippedShadeTriangle(ShadeContext* shade);
    virtual int DrawShadeFan(ShadeContext* shade, ShadeClipVertex* vertices, int count);
    virtual int DrawTriangle(ScreenTriangle* triangle);
    virtual void DrawFilledRectColored(int left, int top, int right, int bottom, float z,
                                       const GAObjectRef* color);
    virtual void DrawFilledRect(int left, int top, int right, int bottom, float z);
    // The box of eight world corners lit by the scene's lights (the shaded form of bones).
    virtual int DrawLitBox(const Vec3* corners, const float* colorScale);
    virtual void End();
    // 0 when every node ran, 1 when the device failed.
    virtual int Execute() = 0;

    DisplayListNode* firstNode = nullptr;
    DisplayListNode* currentNode = nullptr;
    RenderInfo* renderInfo; // not owned; its buffer is the target
    GAObjectRef currentColor;
    int capacity = kNodeCapacity;

protected:
    // A textured vertex of a packed 0xAARRGGBB colour, as AddTexturedVertex writes it; the
    // filled shapes use it so that no colour object is made per vertex.
    virtual int AddTexturedVertexPacked(const Vec3& point, std::uint32_t color, float u, float v);
    // AddColoredVertex (or, without widening, AddVertexNoExtent) of a packed colour.
    virtual int AddColoredVertexPacked(const Vec3& point, std::uint32_t color, bool widenDirty);
    // DrawTriangle of three packed colours: three textured vertices, the third first, and the
    // triangle. A list may write them in one step where that gives the same bytes.
    virtual int DrawPackedTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                                   const float* v);
    // Two vertices of packed colours (b then a) and the line between them. A list may write
    // them in one step where that gives the same bytes.
    virtual void AddPackedLine(const Vec3& a, const Vec3& b, std::uint32_t colorA,
                               std::uint32_t colorB, bool widenDirty);
    // The line shapes' common step: clip, two vertices (b then a), one line.
    void DrawClippedLine(Vec3& a, Vec3& b, std::uint32_t colorA, std::uint32_t colorB,
                         bool widenDirty);
    // Near-plane clipping and projection of two view points; false when both lie behind.
    bool ProjectViewLine(Vec3& a, Vec3& b) const;
    void DrawWorldLineWith(const Vec3& a, const Vec3& b, std::uint32_t colorA,
                           std::uint32_t colorB);
    void DrawWorldEllipseWith(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                              std::uint32_t color);
    void DrawScreenCircle(const Vec3& center, float radius, int segments, std::uint32_t color);
    void DrawFilledRectWith(int left, int top, int right, int bottom, float z, std::uint32_t color);
    // The shaded-triangle operations on the display list's own triangle record.
    int DrawShadeTriangleOf(const ShadeTriangle& triangle);
    int DrawClippedShadeTriangleOf(const ShadeTriangle& triangle);
    int DrawShadeFanOf(ShadeTriangle& scratch, const ShadeClipVertex* vertices, int count);
};
