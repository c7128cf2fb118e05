// What the readers of spline files share: the lines of a control point, and the stacks of
// attached points linked from the identifiers that the files name them by.
#pragma once

#include "foundation/SystemMemory.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <vector>

class CPIndex;
class ControlPoint;
class VeskStream;
struct ListNode;

// The values of a point's first line: "%ld %hd %ld %f".
struct PointLine {
    std::int32_t flags = 0;
    std::int16_t attached = 0;
    std::int32_t cpid = 0;
    float fourth = 0;
    bool hasFourth = false;
};

// False when no line is left or the line lacks one of the three integers.
bool ReadPointLine(VeskStream& stream, PointLine& values);

// A bias triple's line, "%f %f %f": one number v gives (v, 0, 1); the values a line of two
// numbers lacks keep what `bias` holds. False when no line is left or it holds no number.
bool ReadBiasLine(VeskStream& stream, Vec3& bias);

// Links `point` after `previous` on the spline of `node`, or makes it the spline's first point
// when `previous` is null. A point whose flags carry CP_LOOP_END closes the spline back to its
// first point; on the first point itself the mark would close nothing and is cleared.
void AppendReadPoint(ListNode* node, ControlPoint* previous, ControlPoint* point);

// A point read as attached, with the identifier of the point below it in its stack.
struct PendingStackLink {
    ControlPoint* point;
    std::uint32_t below;
};
// A large model has one for each of its attached points.
using PendingStackLinks = std::vector<PendingStackLink, SystemMemoryAllocator<PendingStackLink>>;

// Puts each point under the point that `index` finds for its identifier; one that names no
// point becomes a stack head. A link that names the point itself, or a point that already has
// another above it, is left out, and links that name each other round in a ring are cut open,
// since a stack without a head would have every walk up it circle for ever. False when a link
// was left out or a ring cut.
bool LinkPendingStacks(const PendingStackLinks& links, const CPIndex& index);

// For the head of each stack in `splines`: the owners and hook marks of its members rebuilt,
// and every member that is not a hook given the head's position.
void RebuildStacks(ListNode* splines);
