// The lasso's polygon and its scanline table. Each edge is stepped one row at a time from its
// first vertex towards the next, leaving one crossing per row; the next edge starts on the
// shared vertex, so a vertex where the polygon turns up or down gets a second crossing and a
// point level with it outside stays outside.
#include "modeler/LassoSelection.h"

#include "foundation/MemoryPool.h"

#include <cmath>
#include <cstdlib>

namespace {

int Direction(const LassoVertex& from, const LassoVertex& to) {
    return to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
}

} // namespace

Lasso& TheLasso() {
    static Lasso lasso;
    return lasso;
}

bool Lasso::Append(int x, int y) {
    auto* vertex = static_cast<LassoVertex*>(GeneralAlloc(sizeof(LassoVertex)));
    if (!vertex)
        return false;
    vertex->x = static_cast<std::int16_t>(x);
    vertex->y = static_cast<std::int16_t>(y);
    vertex->next = nullptr;
    (last_ ? last_->next : first_) = vertex;
    last_ = vertex;
    ++vertexCount_;
    latestX = x;
    latestY = y;
    return true;
}

void Lasso::Free() {
    for (LassoVertex* vertex = first_; vertex;) {
        LassoVertex* next = vertex->next;
        GeneralFree(vertex);
        vertex = next;
    }
    first_ = last_ = nullptr;
    vertexCount_ = 0;
    GeneralFree(rows_);
    GeneralFree(crossings_);
    rows_ = nullptr;
    crossings_ = nullptr;
    rowCount_ = crossingsUsed_ = crossingCapacity_ = 0;
}

void Lasso::AddCrossing(int x, int y) {
    const int row = y - lowestY_;
    if (row < 0 || row >= rowCount_ || crossingsUsed_ >= crossingCapacity_)
        return;
    LassoCrossing* node = &crossings_[crossingsUsed_++];
    node->x = static_cast<std::int16_t>(x);
    LassoCrossing** link = &rows_[row];
    while (*link && (*link)->x < node->x)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
}

bool Lasso::BuildRows() {
    GeneralFree(rows_);
    GeneralFree(crossings_);
    rows_ = nullptr;
    crossings_ = nullptr;
    crossingsUsed_ = 0;
    int lowest = 32000, highest = -32000;
    // Every edge leaves at most one crossing per row it spans and one more at its first vertex.
    int capacity = 0;
    for (LassoVertex* vertex = first_; vertex; vertex = vertex->next) {
        lowest = std::min<int>(lowest, vertex->y);
        highest = std::max<int>(highest, vertex->y);
        if (vertex->next)
            capacity += std::abs(vertex->next->y - vertex->y) + 2;
    }
    if (!first_ || highest < lowest) {
        Free();
        return false;
    }
    lowestY_ = lowest;
    rowCount_ = highest - lowest + 1;
    crossingCapacity_ = capacity + 2;
    rows_ = static_cast<LassoCrossing**>(GeneralAlloc(sizeof(LassoCrossing*) * rowCount_));
    crossings_ =
        rows_ ? static_cast<LassoCrossing*>(GeneralAlloc(sizeof(LassoCrossing) * crossingCapacity_))
              : nullptr;
    if (!rows_ || !crossings_) {
        Free();
        return false;
    }

    int previousDirection = 0;
    for (LassoVertex* vertex = first_; vertex && vertex->next; vertex = vertex->next) {
        const LassoVertex& to = *vertex->next;
        const int direction = Direction(*vertex, to);
        if (direction == 0) {
            AddCrossing(vertex->x, vertex->y);
        } else {
            const float stepX = float(to.x - vertex->x) / float(std::abs(to.y - vertex->y));
            float x = vertex->x;
            int y = vertex->y;
            // A whole number of rows always lands on the next vertex; the bound only guards
            // against a drift that never gets within half a pixel.
            for (int steps = std::abs(to.y - vertex->y); steps > 0; --steps) {
                AddCrossing(static_cast<int>(x), y);
                x += stepX;
                y += direction;
                if (std::fabs(x - to.x) < 0.5f && y == to.y)
                    break;
            }
        }
        if (vertex != first_ && direction != previousDirection)
            AddCrossing(vertex->x, vertex->y);
        previousDirection = direction;
    }
    if (first_->next && Direction(*first_, *first_->next) != previousDirection)
        AddCrossing(first_->x, first_->y);

    for (int row = 0; row < rowCount_; ++row) {
        int count = 0;
        for (LassoCrossing* node = rows_[row]; node; node = node->next)
            ++count;
        if (count % 2 == 0)
            continue;
        LassoCrossing** link = &rows_[row];
        while ((*link)->next)
            link = &(*link)->next;
        *link = nullptr;
    }
    return true;
}

bool Lasso::Encloses(float x, float y) const {
    if (!rows_)
        return false;
    const int row = static_cast<int>(y - float(lowestY_));
    if (row < 0 || row >= rowCount_)
        return false;
    int count = 0;
    for (LassoCrossing* node = rows_[row]; node && float(node->x) <= x; node = node->next)
        ++count;
    return count % 2 == 1;
}
