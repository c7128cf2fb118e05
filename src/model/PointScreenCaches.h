// Where control points keep their screen caches: records of one table shared by every model,
// taken by a point the first time a view projects it and given back when the point is deleted.
// A model that is only read, printed or rendered to a file takes none.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

// A point's projected position and the projections of its two handles (window x, window y
// and view depth), with the segment's screen generation they were taken at.
struct PointScreenCache {
    Vec3 position;
    Vec3 inHandle;
    Vec3 outHandle;
    std::uint32_t stamp;
};

// No record: a point that has not been projected yet.
constexpr std::uint32_t kNoScreenCache = 0;

// A free record, zero-filled; kNoScreenCache when memory runs out. Records are taken lowest
// first, so that a table whose points are gone gives its memory back.
std::uint32_t TakePointScreenCache();
// Gives the record back; kNoScreenCache does nothing.
void ReleasePointScreenCache(std::uint32_t record);
// The record taken as `record`. Records never move while taken, and a thread may read and
// write its own records while other threads take and give back theirs.
PointScreenCache& PointScreenCacheAt(std::uint32_t record);
