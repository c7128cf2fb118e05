// Where control points keep the caches derived from their positions: records of one table
// shared by every model, taken by a point the first time its tangents or screen position are
// asked for and given back when the point is deleted. A model that is only read or printed
// takes none.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

// A point's tangents (in its segment's frame), its projected position and the projections of
// its two handles (window x, window y and view depth), with the segment's screen generation
// the projections were taken at. The point's flags tell which of them hold.
//
// Both tangents point from the next point's side toward the previous point's side: the handle
// toward the next point is position - inTangent/3, toward the previous point
// position + outTangent/3.
struct PointCacheRecord {
    Vec3 inTangent;
    Vec3 outTangent;
    Vec3 screenPosition;
    Vec3 inHandleScreen;
    Vec3 outHandleScreen;
    std::uint32_t screenStamp;
};

// No record: a point that has no caches yet.
constexpr std::uint32_t kNoCacheRecord = 0;

// A free record, zero-filled; kNoCacheRecord when memory runs out. Records are taken from the
// lowest page that has one, so that pages whose points are gone empty and go back. A record
// written after its release is found when it is next taken, and stops the program with a
// message; under AddressSanitizer the write itself is reported.
std::uint32_t TakePointCacheRecord();
// `count` records at once, as TakePointCacheRecord would give them one by one, for a thread
// that takes many while other threads take theirs; false, with none taken, when memory runs
// out.
bool TakePointCacheRecords(std::uint32_t records[], std::size_t count);
// Gives the record back; kNoCacheRecord does nothing. A record that is not taken (released
// twice, or never taken) stops the program with a message saying so: the table would otherwise
// hand it to two points.
void ReleasePointCacheRecord(std::uint32_t record);
// The record taken as `record`. Records never move while taken, and a thread may read and
// write its own records while other threads take and give back theirs.
PointCacheRecord& PointCacheRecordAt(std::uint32_t record);
// How many records are taken now, over every model.
std::size_t PointCacheRecordsInUse();
// A test's way to run out of memory: the next `count` takes of a record answer kNoCacheRecord
// (0 or less: none).
void FailNextPointCacheTakes(int count);
