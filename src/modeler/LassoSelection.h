// The lasso of the model views: the polygon clicked into a view, kept process-wide between
// clicks, and the scanline table that tells which window points it encloses (even-odd rule).
// Qt-free; the view's clicks and drawing are in FigureLasso.cpp.
#pragma once

#include <cstdint>
#include <vector>

struct LassoVertex {
    std::int16_t x = 0, y = 0;
    LassoVertex* next = nullptr;
};

struct LassoCrossing {
    std::int16_t x = 0;
    LassoCrossing* next = nullptr;
};

class Lasso {
public:
    Lasso() = default;
    Lasso(const Lasso&) = delete;
    Lasso& operator=(const Lasso&) = delete;
    ~Lasso() { Free(); }

    // A vertex at the end of the polygon, also the latest click; false, with nothing appended,
    // when the general pool has no memory for it.
    bool Append(int x, int y);
    // Frees the vertices and the crossing table.
    void Free();
    int VertexCount() const { return vertexCount_; }
    LassoVertex* FirstVertex() const { return first_; }
    LassoVertex* LastVertex() const { return last_; }

    // The crossing table of the closed polygon (its last vertex lies on its first): one sorted
    // list of x crossings per pixel row from the lowest to the highest vertex, a local top or
    // bottom counting twice, a row left with an odd count losing its last crossing. False, with
    // the lasso freed, when memory runs out.
    bool BuildRows();
    // Whether the window point lies inside by the crossing table: an odd number of crossings at
    // or left of x in its row. False outside the rows or without a table.
    bool Encloses(float x, float y) const;

    // The next click starts a new lasso.
    bool startsNew = true;
    // The latest click and the previous mouse position: the anchor and end of the rubber line.
    int latestX = 0, latestY = 0;
    int previousX = 0, previousY = 0;

private:
    void AddCrossing(int x, int y);

    LassoVertex* first_ = nullptr;
    LassoVertex* last_ = nullptr;
    int vertexCount_ = 0;
    int lowestY_ = 0;
    int rowCount_ = 0;
    LassoCrossing** rows_ = nullptr;
    // Every crossing node of the table, in one block.
    LassoCrossing* crossings_ = nullptr;
    int crossingsUsed_ = 0;
    int crossingCapacity_ = 0;
};

// The one lasso of the program.
Lasso& TheLasso();

class ControlPoint;
class FigureCache;
class RenderInfo;

// The visible points of the model whose window positions (for `view`, prepared by the caller)
// the lasso's table encloses, spline by spline.
void CollectPointsInLasso(FigureCache& model, const RenderInfo& view, const Lasso& lasso,
                          std::vector<ControlPoint*>& inside);
