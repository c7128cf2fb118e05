// What every display list shares: its chain of nodes, its colour, and the common steps of the
// shapes.
#include "display/DisplayList.h"

#include "display/DisplayListNode.h"
#include "display/GADriver.h"
#include "display/ScreenClip.h"
#include "display/ScreenTriangle.h"

#include <algorithm>

// Frees the node chain, supplies empty defaults for the run hooks, and reduces a screen triangle
// to vertices and one primitive. DrawTriangle packs the three corner colours and passes them to
// DrawPackedTriangle, which secures room, writes the vertices through AddTexturedVertexPacked and
// joins their indices. The actual writing is left to the pure virtual operations of a derived
// list.
DisplayList::~DisplayList() {
    while (firstNode) {
        DisplayListNode* next = firstNode->next;
        delete firstNode;
        firstNode = next;
    }
    currentColor.Reset();
}

void DisplayList::SetColor(const GAObjectRef* color) {
    if (color)
        currentColor.CopyColor(*color);
}

void DisplayList::BeginBatch() {}
// This default reports that the vertices fit, so with it the shapes do not reopen their run.
int DisplayList::EnsureRoom(int /*count*/) {
    return 0;
}
void DisplayList::BeginProcessVertices() {}
void DisplayList::BeginLines() {}
void DisplayList::BeginPoints() {}
void DisplayList::BeginTriangles() {}
void DisplayList::End() {}

int DisplayList::AddTexturedVertexPacked(const Vec3& point, std::uint32_t color, float u, float v) {
    GAObjectRef handle;
    // 0x80FF4000 unpacks to 255, 64, 0 and alpha 128; the unsigned shift leaves just the top byte,
    // so alpha needs no mask.
    handle.SetColorComponents(static_cast<int>(color >> 16 & 0xFF),
                              static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color & 0xFF),
                              static_cast<int>(color >> 24));
    return AddTexturedVertex(point, &handle, u, v);
}

int DisplayList::DrawPackedTriangle(const Vec3* points, const std::uint32_t* colors, const float* u,
                                    const float* v) {
    // Room for all three is asked before the first vertex, so a move to a new node cannot split
    // the triangle.
    if (EnsureRoom(3))
        BeginTriangles();
    const int third = AddTexturedVertexPacked(points[2], colors[2], u[2], v[2]);
    const int second = AddTexturedVertexPacked(points[1], colors[1], u[1], v[1]);
    const int first = AddTexturedVertexPacked(points[0], colors[0], u[0], v[0]);
    return AddTriangle(first, second, third);
}

int DisplayList::DrawTriangle(ScreenTriangle* triangle) {
    const std::uint32_t colors[3] = {PackedColorOf(&triangle->colors[0]),
                                     PackedColorOf(&triangle->colors[1]),
                                     PackedColorOf(&triangle->colors[2])};
    return DrawPackedTriangle(triangle->vertices, colors, triangle->u, triangle->v);
}
