// The tangent rule: a point's two tangents from the posed positions of the point and its
// spline neighbours, bent and scaled by its bias triples; a hook's from the splines that cross
// the ends of its host segment.
#include "model/PointFrames.h"

#include <cmath>

namespace {

constexpr float kQuadrantStep = 0.011111111f; // 1/90

Vec3 DividedBy(const Vec3& v, float divisor) {
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

Vec3 NormalizedOrSame(const Vec3& v) {
    float length = v.Length();
    return length != 0 ? DividedBy(v, length) : v;
}

// The first non-hook point walking stackPrev from `point` (itself included).
ControlPoint* NonHookAtOrAbove(ControlPoint* point) {
    while (point && point->IsHook())
        point = point->stackPrev;
    return point;
}

ControlPoint* NonHookBelow(ControlPoint* point) {
    ControlPoint* member = point->stackNext;
    while (member && member->IsHook())
        member = member->stackNext;
    return member;
}

// The tangent of `crossing` that runs along `direction`: its in tangent, or its out tangent
// turned round.
Vec3 TangentAlong(ControlPoint* crossing, const Vec3& direction) {
    Vec3 in = *crossing->GetInTangent();
    if (direction.Dot(in) > 0)
        return in;
    return -*crossing->GetOutTangent();
}

// The posed position as the getters answer it, validating and resolving on the way.
Vec3 PosedThroughGetters(ControlPoint& point) {
    return point.PosedPosition();
}

// The posed position of a point whose owner's position is valid and its own record: what
// PosedPosition answers then, read without touching any cache.
Vec3 PosedFromOwnerRecord(ControlPoint& point) {
    const ControlPoint& owner = point.positionOwner ? *point.positionOwner : point;
    return PosedFromSegment(point).TransformPoint(owner.position);
}

template <class PosedOf>
int BaseTangents(ControlPoint& point, PosedOf posedOf, Vec3& first, Vec3& second, Vec3* firstAxis,
                 Vec3* secondAxis) {
    ControlPoint* const prev = point.prev;
    ControlPoint* const next = point.next;
    const bool smooth = (point.flags & CP_SMOOTH) != 0;
    const Vec3 p = posedOf(point);
    auto setAxes = [&](const Vec3& axis) {
        if (firstAxis)
            *firstAxis = axis;
        if (secondAxis)
            *secondAxis = axis;
    };

    if (smooth && prev && next) {
        const Vec3 pp = posedOf(*prev), pn = posedOf(*next);
        Vec3 c = pp - pn;
        float length = c.Length();
        if (length == 0) {
            first = Vec3(0, 0, 0);
            second = Vec3(0, 0, 0);
            return 0;
        }
        if (length != 1)
            c = DividedBy(c, length);
        float dn = (p - pn).Length(), dp = (pp - p).Length();
        float k = (dp + dn) / length;
        first = c * (dn / k);
        second = c * (dp / k);
        // A previous point on the same spot gives no direction to turn about.
        Vec3 u = dp != 0 ? DividedBy(pp - p, dp) : Vec3(0, 0, 0);
        setAxes(u.Cross(c));
        return 1;
    }

    // An end point of an open spline of three or more points: the chord to the point after
    // next reflected about the chord to the neighbour, kept from turning back past the
    // neighbour's side.
    const bool atStart = smooth && !prev && next && next->next;
    const bool atEnd = smooth && !next && prev && prev->prev;
    if (atStart || atEnd) {
        ControlPoint* nearPoint = atStart ? next : prev;
        ControlPoint* farPoint = atStart ? next->next : prev->prev;
        const Vec3 pNear = posedOf(*nearPoint), pFar = posedOf(*farPoint);
        Vec3 l = NormalizedOrSame(atStart ? p - pNear : pNear - p);
        Vec3 v = NormalizedOrSame(atStart ? p - pFar : pFar - p) * (pNear - p).Length();
        Vec3 t = l * (2 * v.Dot(l)) - v;
        float size = t.Length();
        if (size != 0) {
            Vec3 direction = DividedBy(t, size);
            Vec3 middle = (p + pFar) * 0.5f;
            Vec3 m = NormalizedOrSame(atStart ? middle - pNear : pNear - middle);
            setAxes(direction.Cross(l));
            if (direction.Dot(l) < m.Dot(l))
                t = m * size;
        } else {
            setAxes(Vec3(0, 0, 0));
        }
        first = t;
        second = t;
        return 1;
    }

    if (next)
        first = (p - posedOf(*next)) * 0.5f;
    if (prev) {
        second = (posedOf(*prev) - p) * 0.5f;
        if (!next)
            first = second;
    }
    if (!prev)
        second = first;
    return 0;
}

// A point's tangents in the posed frame from its base tangents bent and scaled by its bias
// triples.
template <class PosedOf>
void BiasedTangents(ControlPoint& point, PosedOf posedOf, PointCacheRecord& record) {
    const Vec3 first = *point.GetBias1(), second = *point.GetBias2();
    if (first.x != 0 || first.y != 0 || second.x != 0 || second.y != 0) {
        Vec3 firstAxis, secondAxis;
        if (BaseTangents(point, posedOf, record.inTangent, record.outTangent, &firstAxis,
                         &secondAxis) == 1) {
            ApplyTangentBias(record.inTangent, first.x, first.y, first.z, firstAxis);
            ApplyTangentBias(record.outTangent, second.x, second.y, second.z, secondAxis);
        }
    } else {
        BaseTangents(point, posedOf, record.inTangent, record.outTangent, nullptr, nullptr);
        if (first.z != 1)
            record.inTangent *= first.z;
        if (second.z != 1)
            record.outTangent *= second.z;
    }
}

void RotateTangentsToSegment(const ControlPoint& point, PointCacheRecord& record) {
    const Matrix34& back = SegmentFromPosed(point);
    back.RotateVector(record.inTangent);
    back.RotateVector(record.outTangent);
}

} // namespace

void ControlPoint::ComputeTangents() {
    PointCacheRecord& record = Caches();
    if (IsHook()) {
        ControlPoint* along = prev ? prev : next;
        Vec3 d = along ? along->PosedPosition() - PosedPosition() : Vec3(0, 0, 0);
        ControlPoint* host = HookHost();
        ControlPoint* atHost = host->stackPrev ? host->stackPrev : NonHookBelow(this);
        if (!atHost)
            return;
        Vec3 fromHost = TangentAlong(atHost, d);
        ControlPoint* hostNext = host->next;
        if (!hostNext)
            return;
        ControlPoint* atNext = NonHookAtOrAbove(hostNext->stackPrev);
        if (!atNext)
            atNext = NonHookBelow(hostNext);
        if (!atNext)
            return;
        Vec3 fromNext = TangentAlong(atNext, d);
        HookControlPoint* hook = AsHook(this);
        hook->hookParameter = SnapHookParameter(hook->hookParameter);
        Vec3 blended = fromHost + (fromNext - fromHost) * hook->hookParameter;
        if (!prev)
            blended = -blended;
        record.outTangent = blended;
        record.inTangent = blended;
    } else {
        BiasedTangents(*this, PosedThroughGetters, record);
    }
    RotateTangentsToSegment(*this, record);
}

void ControlPoint::ComputeTangentsFromValidPositions() {
    PointCacheRecord& record = Caches();
    BiasedTangents(*this, PosedFromOwnerRecord, record);
    RotateTangentsToSegment(*this, record);
}

int ControlPoint::ComputeBaseTangents(Vec3& first, Vec3& second, Vec3* firstAxis,
                                      Vec3* secondAxis) {
    if (IsHook())
        return 0;
    return BaseTangents(*this, PosedThroughGetters, first, second, firstAxis, secondAxis);
}

void ApplyTangentBias(Vec3& tangent, float firstAngle, float secondAngle, float magnitude,
                      const Vec3& axis) {
    float length = tangent.Length();
    if (length == 0)
        return;
    Vec3 t = DividedBy(tangent, length);
    Vec3 crossAxis = t.Cross(axis);
    Vec3 turned;
    QuadrantRotate(t, axis, turned, firstAngle);
    QuadrantRotate(turned, crossAxis, tangent, secondAngle);
    tangent = tangent * length * magnitude;
}

void QuadrantRotate(const Vec3& v, const Vec3& w, Vec3& output, float degrees) {
    if (degrees == 0) {
        output = v;
        return;
    }
    // Angles come from files: reduced in floating point, so none is too large for an int, and
    // a non-finite one counts as no turn.
    if (!std::isfinite(degrees)) {
        output = v;
        return;
    }
    float a = degrees;
    if (a < 0)
        a = std::trunc(std::fmod(a, 360.0f)) + 360;
    else if (a >= 360)
        a = std::trunc(std::fmod(a, 360.0f));
    if (a < 90)
        output = v + (w - v) * kQuadrantStep * a;
    else if (a < 180)
        output = w + (-v - w) * kQuadrantStep * (a - 90);
    else if (a < 270)
        output = -v + (-w + v) * kQuadrantStep * (a - 180);
    else
        output = -w + (v + w) * kQuadrantStep * (a - 270);
    output = NormalizedOrSame(output);
}
