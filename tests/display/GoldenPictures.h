// The composite pictures of the display-list golden tests: one 64-pixel cell per case, each
// drawn by its own list with the cell's inner square as the clip rectangle.
#pragma once

#include "DisplayListSupport.h"
#include "display/D3DGATexture.h"
#include "display/SchemeSizeSeam.h"
#include "display/ScreenTriangle.h"
#include "render/ShadeContext.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Supplies the test scenes as data: GoldenPictures() returns named groups of cells, and each cell
// holds a function that records draw calls into the list it is handed. The functions place their
// shapes through gCell, so that shared origin must hold the cell's position before a function
// runs; its value while the pictures are being built does not matter. A cell selects lines, points
// or triangles with a Begin call before drawing them, and leaves ending and running the list to
// its caller. Some cells also change the view or the control-point size query.
constexpr int kCell = 64;
// Leaves an inner square from 4 to 59 in each direction, since 64 - 1 - 4 = 59.
constexpr int kCellMargin = 4;

// The view is passed next to the list because a few cases set its transform, scale or flags before
// drawing; the others ignore it.
struct GoldenCell {
    const char* what;
    std::function<void(ListView&, D3DDisplayList&)> draw;
};

struct GoldenPicture {
    std::string name;
    int columns;
    std::vector<GoldenCell> cells;
};

// Returns a colour object that lives until the program ends, so its address can be handed to a
// list. Each object has its own allocation because the vector may move its elements as it grows: a
// call that takes two colours would otherwise risk the first address going stale when the second
// is added. Every call adds an object, even for a repeated colour.
inline GAObjectRef& Color(std::uint32_t packed) {
    static std::vector<std::unique_ptr<GAObjectRef>> kept;
    kept.push_back(std::make_unique<GAObjectRef>());
    SetPacked(*kept.back(), packed);
    return *kept.back();
}

// Cell-relative points: the list draws with the cell's origin at (0, 0) of the window.
struct CellOrigin {
    float x = 0, y = 0;
    // Shifts x and y and leaves depth alone: with the origin at (64, 0), the point (32, 32, -50)
    // becomes (96, 32, -50).
    Vec3 operator()(float px, float py, float z) const { return {x + px, y + py, z}; }
};

// Being inline, this is one object shared by all sources that include the header, so setting it in
// one place moves the cells everywhere.
inline CellOrigin gCell;

// Fills a context with three positions and a shade for each corner. The ambient of 20 is the base
// added to a shade, and what a corner with a negative shade component shows alone, so turned-away
// corners come out dark grey and not black.
inline ShadeContext ShadedTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 shadeA, Vec3 shadeB, Vec3 shadeC) {
    ShadeContext shade;
    const Vec3 corners[3] = {a, b, c}, shades[3] = {shadeA, shadeB, shadeC};
    for (int i = 0; i < 3; ++i) {
        shade.vertices[i].x = corners[i].x;
        shade.vertices[i].y = corners[i].y;
        shade.vertices[i].z = corners[i].z;
        shade.vertexColors[i] = shades[i];
    }
    shade.ambient = {20, 20, 20};
    return shade;
}

// Packs three points and colours into one screen triangle and hands it to the list. The texture
// coordinates are optional.
inline void DrawTriangleOf(D3DDisplayList& list, Vec3 a, Vec3 b, Vec3 c, std::uint32_t ca,
                           std::uint32_t cb, std::uint32_t cc, float u[3] = nullptr,
                           float v[3] = nullptr) {
    ScreenTriangle triangle;
    triangle.vertices[0] = a;
    triangle.vertices[1] = b;
    triangle.vertices[2] = c;
    SetPacked(triangle.colors[0], ca);
    SetPacked(triangle.colors[1], cb);
    SetPacked(triangle.colors[2], cc);
    // A null u skips the loop. Only u is tested, so a caller that passes u must pass v as well.
    for (int i = 0; i < 3 && u; ++i) {
        triangle.u[i] = u[i];
        triangle.v[i] = v[i];
    }
    list.DrawTriangle(&triangle);
}

inline std::vector<GoldenPicture> GoldenPictures() {
    // The cells capture this by reference, which binds them to gCell itself and not to a local, so
    // they can run after this function has returned and see the origin set by then.
    const CellOrigin& at = gCell;
    std::vector<GoldenPicture> pictures;
    pictures.push_back({"lines", 4, {}});
    // This reference holds only until the next picture is added, which may move the vector's
    // elements, so all line cells must be added before that.
    auto& lines = pictures.back().cells;
    lines.push_back(
        {"shaded lines clipped at every side", [&](ListView&, D3DDisplayList& list) {
             list.BeginLines();
             // Eight spokes of length 50, 22.5 degrees apart, leave the cell's centre, so every
             // end lies beyond the inner square: for i = 0 it is at x = 82, for i = 4 at y = 82.
             for (int i = 0; i < 8; ++i) {
                 const float angle = 0.3927f * static_cast<float>(i);
                 list.DrawLineShaded(at(32, 32, -50), &Color(0xFFFF0000),
                                     at(32 + 50 * std::cos(angle), 32 + 50 * std::sin(angle), -50),
                                     &Color(0xFF0000FF));
             }
             // Falls from y = 60 to y = 58 and so meets 59, the last inner row, at x = 35: a
             // shallow crossing of the clip edge.
             list.DrawLineColored(at(-10, 60, -50), at(80, 58, -50), &Color(0xFF00FF00));
         }});
    lines.push_back({"points on and past the clip edges", [&](ListView&, D3DDisplayList& list) {
                         list.BeginPoints();
                         const float low = kCellMargin, high = kCell - 1 - kCellMargin;
                         for (float y = 10; y < 54; y += 4) {
                             // Puts points at x = 4 and 59, the outermost inner columns, and at 3
                             // and 60, one pixel past them, so an edge that is off by one adds or
                             // loses a dotted line.
                             for (float x : {low, low - 1, high, high + 1}) {
                                 const Vec3 point = at(x, y, -50);
                                 list.AddScreenPointColored(&point, &Color(0xFFFFFFFF));
                             }
                             // The yellow diagonal from (10, 10) to (50, 50) stays clear of the
                             // clip edges and shows that points are drawn at all.
                             const Vec3 inner = at(y, y, -50);
                             list.AddScreenPointColored(&inner, &Color(0xFFFFFF00));
                         }
                         // The same test for the top and bottom edges, in cyan to tell the two
                         // directions apart.
                         for (float x = 10; x < 54; x += 4)
                             for (float y : {low, low - 1, high, high + 1}) {
                                 const Vec3 point = at(x, y, -50);
                                 list.AddScreenPointColored(&point, &Color(0xFF00FFFF));
                             }
                     }});
    lines.push_back({"circles of 8, 4 and 36 segments", [&](ListView&, D3DDisplayList& list) {
                         list.BeginLines();
                         // Serves the DrawCircle calls, which take no colour. The last of them
                         // follows two coloured circles, so it also shows which colour is current
                         // after those.
                         list.SetColor(&Color(0xFFFFFFFF));
                         const float one = 1, wide = 26, huge = 100;
                         const Vec3 small = at(10, 10, -50), smaller = at(20, 10, -50);
                         list.DrawCircle(&small, &one);
                         list.DrawCircleColored(&smaller, &one, &Color(0xFFFF8000));
                         // With radius 26 this circle reaches down to y = 62, past the last inner
                         // row at 59, while its sides at x = 6 and 58 stay inside.
                         const Vec3 middle = at(32, 36, -50);
                         list.DrawCircleColored(&middle, &wide, &Color(0xFF80FF80));
                         // The centre is outside the cell. On the diagonal the circle comes to 100
                         // - 70.7 = 29.3, so only an arc passing near (29, 29) is seen.
                         const Vec3 corner = at(100, 100, -50);
                         list.DrawCircle(&corner, &huge);
                     }});
    lines.push_back({"control-point markers of size 1 and 3", [&](ListView&, D3DDisplayList& list) {
                         list.BeginLines();
                         // The query is shared state outside the list. It changes between the
                         // markers of one list, so the size has to be read as each marker is
                         // recorded for the two to differ.
                         InstallControlPointSizeQuery([] { return 1; });
                         const Vec3 small = at(16, 16, -50);
                         list.DrawControlPointMarker(&small, &Color(0xFFFFFFFF));
                         InstallControlPointSizeQuery([] { return 3; });
                         const Vec3 large = at(40, 40, -50);
                         list.DrawControlPointMarker(&large, &Color(0xFFFFFFFF));
                         // One pixel inside the left edge, at x = 5, so whatever part of the
                         // marker reaches further left than that is cut.
                         const Vec3 cut = at(kCellMargin + 1, 40, -50);
                         list.DrawControlPointMarker(&cut, &Color(0xFFFF00FF));
                         // Removes the query so that a size of 3 does not carry over into later
                         // drawing.
                         InstallControlPointSizeQuery(nullptr);
                     }});
    lines.push_back(
        {"a world line cut at the near plane", [](ListView& view, D3DDisplayList& list) {
             // Static because the view stores only a pointer to the matrix and keeps it after this
             // function returns.
             static const Matrix34 identity = IdentityMatrix();
             view.view.viewTransform = &identity;
             view.view.focalFactor = -1;
             view.view.SetScale(20);
             view.view.SetFlags(kRenderCameraOrLightView);
             list.BeginLines();
             // This line runs from z = -2 to z = 3 and so has an end on each side of z = 0. Of the
             // next two, one goes from z = 0 to 2 and the other stays at -1.5.
             list.DrawWorldLineShaded(Vec3(-1, -1, -2), Vec3(1, 0.5f, 3), &Color(0xFFFFFFFF),
                                      &Color(0xFFFF0000));
             list.DrawWorldLineColored(Vec3(-1, 1, 0), Vec3(1, 1, 2), &Color(0xFF00FF00));
             list.DrawWorldLineColored(Vec3(-0.5f, 0.8f, -1.5f), Vec3(0.5f, 0.8f, -1.5f),
                                       &Color(0xFF0080FF));
             // Clears only the flag; the transform, focal factor and scale stay as set on the
             // view.
             view.view.ClearFlags(kRenderCameraOrLightView);
         }});
    lines.push_back({"rectangles and lines in depth", [&](ListView&, D3DDisplayList& list) {
                         list.BeginLines();
                         // Takes whole window coordinates, so the origin is added by hand. The
                         // right side at x = 70 lies past the cell.
                         list.DrawRectColored(static_cast<int>(at.x) + 10,
                                              static_cast<int>(at.y) + 10,
                                              static_cast<int>(at.x) + 70,
                                              static_cast<int>(at.y) + 40, -30, &Color(0xFFFFFF00));
                         // The line meets the rectangle's bottom edge, y = 40, at z = -10 - 80 x
                         // 10/45 = -27.8, in front of the rectangle's -30, and its top edge, y =
                         // 10, at about -81, behind it. The red line does the same mirrored, and
                         // the two cross at z = -50.
                         list.DrawLineShaded(at(5, 50, -10), &Color(0xFF00FF00), at(60, 5, -90),
                                             &Color(0xFF00FF00));
                         list.DrawLineShaded(at(5, 5, -90), &Color(0xFFFF0000), at(60, 50, -10),
                                             &Color(0xFFFF0000));
                     }});

    pictures.push_back({"triangles", 4, {}});
    auto& triangles = pictures.back().cells;
    triangles.push_back({"a Gouraud triangle", [&](ListView&, D3DDisplayList& list) {
                             list.BeginTriangles();
                             DrawTriangleOf(list, at(8, 8, -50), at(56, 20, -50), at(20, 56, -50),
                                            0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
                         }});
    triangles.push_back({"a textured triangle, wrapped", [&](ListView&, D3DDisplayList& list) {
                             // Static because the list is given its address and runs after this
                             // function has returned.
                             static D3DGATexture texture;
                             texture.Create(4, 4, 0);
                             // Appends the 16 texels row by row as a checkerboard of 1.0 and 0.3.
                             // The second channel also grows from 0 in the first column to full in
                             // the last, so a mirrored or shifted texture can be told from a
                             // correct one.
                             for (int i = 0; i < 16; ++i) {
                                 const float white = ((i / 4 + i) % 2) ? 1.0f : 0.3f;
                                 const float colors[3] = {white, white * (i % 4) / 3.0f, white};
                                 const float alpha = 1;
                                 texture.AppendTexel(colors, &alpha);
                             }
                             texture.Finish(1);
                             list.SetTexture(&texture, 1);
                             // Coordinates up to 2 repeat the texture twice along each 52-pixel
                             // leg, which makes a texel 6.5 pixels wide.
                             float u[3] = {0, 2, 0}, v[3] = {0, 0, 2};
                             DrawTriangleOf(list, at(6, 6, -50), at(58, 6, -50), at(6, 58, -50),
                                            0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, u, v);
                         }});
    triangles.push_back(
        {"a filled rectangle under a line at equal depth", [&](ListView&, D3DDisplayList& list) {
             list.BeginTriangles();
             list.DrawFilledRectColored(static_cast<int>(at.x) - 20, static_cast<int>(at.y) + 16,
                                        static_cast<int>(at.x) + 40, static_cast<int>(at.y) + 48,
                                        -50, &Color(0xFF4040C0));
             list.BeginLines();
             // Shares the rectangle's depth of -50 from x = 8 to 40, where the line has to show
             // over the fill, and runs past the rectangle from there to 56.
             list.DrawLineColored(at(8, 32, -50), at(56, 32, -50), &Color(0xFFFFFFFF));
         }});
    triangles.push_back({"intersecting triangles", [&](ListView&, D3DDisplayList& list) {
                             list.BeginTriangles();
                             // Depth falls from -10 to -90 left to right here and rises the same
                             // way in the next triangle. Both are at -50 along x = 32, so orange
                             // is nearer to the left of that column and blue to the right.
                             DrawTriangleOf(list, at(6, 10, -10), at(58, 10, -90), at(32, 56, -50),
                                            0xFFFF8000, 0xFFFF8000, 0xFFFF8000);
                             DrawTriangleOf(list, at(6, 30, -90), at(58, 30, -10), at(32, 6, -50),
                                            0xFF00C0FF, 0xFF00C0FF, 0xFF00C0FF);
                         }});
    triangles.push_back(
        {"two nodes at equal depth: the older shows", [&](ListView&, D3DDisplayList& list) {
             list.BeginTriangles();
             DrawTriangleOf(list, at(6, 6, -50), at(58, 6, -50), at(6, 58, -50), 0xFFFF0000,
                            0xFFFF0000, 0xFFFF0000);
             // Asks for a whole node's room, more than is left once the first triangle is in, so
             // the second triangle goes into a new node.
             list.EnsureRoom(D3DDisplayList::kNodeCapacity);
             list.BeginTriangles();
             DrawTriangleOf(list, at(58, 58, -50), at(6, 40, -50), at(40, 6, -50), 0xFF00FF00,
                            0xFF00FF00, 0xFF00FF00);
         }});
    triangles.push_back(
        {"a triangle clipped to a quadrilateral", [&](ListView&, D3DDisplayList& list) {
             list.BeginTriangles();
             // Only the first corner is past the left edge. Cutting it off leaves two new points
             // at x = 4, and with the two kept corners these make four.
             ShadeContext shade = ShadedTriangle(at(-30, 32, -50), at(56, 8, -50), at(56, 56, -50),
                                                 {0, 0, 200}, {200, 0, 0}, {0, 200, 0});
             list.DrawClippedShadeTriangle(&shade);
         }});
    triangles.push_back(
        {"a triangle clipped to the view's corners", [&](ListView&, D3DDisplayList& list) {
             list.BeginTriangles();
             // All three corners lie outside and the triangle covers the whole inner square, so
             // what remains is the square's own four corners.
             ShadeContext shade =
                 ShadedTriangle(at(-100, -60, -50), at(200, -40, -50), at(10, 200, -50),
                                {255, 0, 0}, {0, 255, 0}, {0, 0, 255});
             list.DrawClippedShadeTriangle(&shade);
             // The negative shades leave only the ambient, giving a grey of 20 in each channel. At
             // z = -40 it lies in front of the triangle before it.
             ShadeContext away = ShadedTriangle(at(20, 20, -40), at(44, 20, -40), at(32, 44, -40),
                                                {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0});
             list.DrawClippedShadeTriangle(&away);
         }});
    triangles.push_back({"a lit box", [&](ListView& view, D3DDisplayList& list) {
                             static Matrix34 turn;
                             turn = MultiplyMatrix(RotationX(0.5f), RotationY(0.7f));
                             // Moves the turned box away from the viewer, to depths around -50.
                             turn.row[2].w = -50;
                             view.view.viewTransform = &turn;
                             view.view.SetScale(14);
                             list.BeginTriangles();
                             Vec3 corners[8];
                             for (int i = 0; i < 8; ++i)
                                 corners[i] = Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                   i & 4 ? 1.0f : -1.0f);
                             // Swaps the last two corners of each four, so that they go round a
                             // face, (-1, -1), (1, -1), (1, 1), (-1, 1), and do not cross it
                             // diagonally.
                             const Vec3 ordered[8] = {corners[0], corners[1], corners[3],
                                                      corners[2], corners[4], corners[5],
                                                      corners[7], corners[6]};
                             const float scale[3] = {0.4f, 0.8f, 1.0f};
                             list.DrawLitBox(ordered, scale);
                             (void)at;
                         }});
    return pictures;
}
