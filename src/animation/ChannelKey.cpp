// Keys: tangents, the tangent parameters and the flattened spline segment between two keys.
#include "animation/ChannelKey.h"

#include "animation/ChannelItem.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace {

// Serial numbers of keys, process-wide; never stored.
std::atomic<std::uint32_t> nextKeySerial{0};

// Placement new runs the member initialisers, so a fresh key has scales of 1 and no neighbours
// before owner and serial are filled in. A failed allocation returns null before a serial number
// is taken.
ChannelKey* AllocateKey(ChannelItem& owner) {
    void* block = owner.GetAllocate()(sizeof(ChannelKey));
    if (!block)
        return nullptr;
    ChannelKey* key = new (block) ChannelKey;
    key->owner = &owner;
    key->serial = nextKeySerial++;
    return key;
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The points need different x values, since their distance is the divisor. A `t` outside them
// continues the same line.
float Lerp(Vec2 from, Vec2 to, float t) {
    return from.y + (to.y - from.y) * (t - from.x) / (to.x - from.x);
}

} // namespace

std::int32_t RoundFrame(float frame) {
    double rounded = static_cast<double>(frame) + 0.5;
    // Written as a negated comparison so that a NaN, which fails every comparison, also ends up at
    // the lower limit instead of reaching the cast.
    if (!(rounded > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

ChannelKey* ChannelKey::Create(ChannelItem& owner, ChannelKey* after, float frame, float value) {
    ChannelKey* key = AllocateKey(owner);
    if (!key)
        return nullptr;
    key->frame = frame;
    key->value = value;
    if (after) {
        // `after->next` has to be read for the new key and its old neighbour before line order
        // lets it be overwritten with the new key.
        key->previous = after;
        key->next = after->next;
        if (after->next)
            after->next->previous = key;
        after->next = key;
        key->flags |= after->flags & KeyFlags::Smooth;
        for (int i = 0; i < 4; ++i)
            key->tangentParameters[i] = after->tangentParameters[i];
    } else {
        key->next = owner.firstKey;
        if (owner.firstKey)
            owner.firstKey->previous = key;
        owner.firstKey = key;
        key->flags |= KeyFlags::Smooth;
    }
    return key;
}

ChannelKey* ChannelKey::CreateEmpty(ChannelItem& owner) {
    return AllocateKey(owner);
}

void ChannelKey::Destroy() {
    // The release function is fetched first because `owner` lives in the record that is about to
    // end. The neighbours' links are not touched, so the caller has to unlink the key.
    ChannelRelease release = owner->GetRelease();
    Release();
    this->~ChannelKey();
    release(this);
}

void ChannelKey::Release() {
    if (samples) {
        owner->GetRelease()(samples);
        samples = nullptr;
    }
    // Only the sample bits are cleared; the key's own interpolation in the low two bits survives.
    kind &= ~(kSamplesValid | kSampleCountMask);
}

void ChannelKey::SetOwnInterpolation(int interpolation) {
    kind = static_cast<std::uint16_t>((kind & ~kInterpolationMask) |
                                      (interpolation & kInterpolationMask));
}

int ChannelKey::GetInterpolation() const {
    int own = OwnInterpolation();
    return own ? own : owner->GetDefaultInterpolation();
}

bool ChannelKey::HasTangentParameters() const {
    return tangentParameters[0] != 0 || tangentParameters[1] != 1 || tangentParameters[2] != 0 ||
           tangentParameters[3] != 1;
}

void ChannelKey::ComputeTangents(Vec2& nextSide, Vec2& previousSide) const {
    const Vec2 point{frame, value};
    // For a key at (10, 5) between (0, 0) and (30, 30) the span is 30 and the direction (-1, -1),
    // giving (-20, -20) on the next side and (-10, -10) on the previous side.
    if ((flags & KeyFlags::Smooth) && previous && next) {
        float span = std::fabs(previous->frame - next->frame);
        if (span == 0) {
            nextSide = previousSide = Vec2{0, 0};
            return;
        }
        // The negated central slope, scaled to each side's frame distance.
        Vec2 direction{(previous->frame - next->frame) / span,
                       (previous->value - next->value) / span};
        nextSide = direction * std::fabs(frame - next->frame);
        previousSide = direction * std::fabs(previous->frame - frame);
        return;
    }
    // Corners and end keys use half the chord to each neighbour, and a side without a neighbour
    // borrows the other. A tangent along its chord adds no bend, so a segment between two
    // unadjusted corners stays a straight line.
    if (next)
        nextSide = (point - Vec2{next->frame, next->value}) * 0.5f;
    if (previous)
        previousSide = (Vec2{previous->frame, previous->value} - point) * 0.5f;
    if (!previous)
        previousSide = nextSide;
    if (!next)
        nextSide = previousSide;
}

void AdjustTangent(Vec2& tangent, float angle, float scale) {
    float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
    if (length == 0)
        return;
    if (!std::isfinite(angle))
        angle = 0;
    // Clamped to 16-bit range, cut to whole degrees and wrapped: 450.7 becomes 90 and -90 becomes
    // 270. Angles already within 0 to 360 keep their fraction.
    if (angle < 0 || angle > 360) {
        // Whole degrees, as the parameters are typed.
        int whole = static_cast<int>(std::fmax(std::fmin(angle, 32767.0f), -32768.0f)) % 360;
        angle = static_cast<float>(whole < 0 ? whole + 360 : whole);
    }
    if (angle == 360)
        angle = 0;
    const Vec2 u = tangent * (1 / length);
    const Vec2 quarters[4] = {u, {u.y, -u.x}, u * -1, {-u.y, u.x}};
    int quarter = static_cast<int>(angle / 90);
    if (quarter > 3)
        quarter = 3;
    Vec2 from = quarters[quarter];
    Vec2 to = quarters[(quarter + 1) % 4];
    // The blend runs along the straight line between two quarter vectors, so the turn is exact at
    // multiples of 45 degrees and approximate between them: 30 gives about 26.6. Normalizing
    // restores the length lost by cutting the corner.
    Vec2 turned = (from + (to - from) * ((angle - 90 * quarter) / 90)).Normalized().Normalized();
    tangent = turned * (length * scale);
}

void ChannelKey::UpdateTangents() {
    // With a neighbour present the tangents are rebuilt from the keys first, so the parameters do
    // not pile up over repeated calls. Only the segment starting here is invalidated, although the
    // previous key's segment reads `previousTangent` as well.
    ComputeTangents(nextTangent, previousTangent);
    AdjustTangent(nextTangent, tangentParameters[0], tangentParameters[1]);
    AdjustTangent(previousTangent, tangentParameters[2], tangentParameters[3]);
    InvalidateSamples();
}

void ChannelKey::ComputeSplineCoefficients() {
    Release();
    const Vec2 a{frame, value};
    const Vec2 b{next->frame, next->value};
    const Vec2 chord = b - a;
    // Each cross product measures how far a tangent leans away from the chord; the key must have a
    // next key. With chord (10, 0) and tangent (-5, 0.1) the term is 1, just enough to flatten a
    // curve.
    float bend =
        std::fabs(Cross(nextTangent, chord)) + std::fabs(Cross(next->previousTangent, chord));
    if (bend >= 1.0f) {
        samples = static_cast<Vec2*>(owner->GetAllocate()(kSplineSamples * sizeof(Vec2)));
        if (samples) {
            // Hermite from H(0) = B to H(1) = A with H'(0) = B's previous side and H'(1) = A's
            // next side, stepped by forward differences at h = 1/8.
            const Vec2 h0 = b, h1 = a, d0 = next->previousTangent, d1 = nextTangent;
            const Vec2 ca = h0 * 2 - h1 * 2 + d0 + d1;
            const Vec2 cb = h1 * 3 - h0 * 3 - d0 * 2 - d1;
            const Vec2 cc = d0;
            const float h = 1.0f / (kSplineSamples + 2);
            Vec2 point = h0;
            // First, second and third differences of the cubic at its start. The third is
            // constant, so each later point costs only three vector additions.
            Vec2 first = ca * (h * h * h) + cb * (h * h) + cc * h;
            Vec2 second = ca * (6 * h * h * h) + cb * (2 * h * h);
            const Vec2 third = ca * (6 * h * h * h);
            for (int i = 1; i <= kSplineSamples; ++i) {
                point = point + first;
                first = first + second;
                second = second + third;
                // The curve runs from the next key back to this one, so filling from the end
                // leaves the samples in increasing frame order. The last step is 6/8, so the
                // stretch from this key to `samples[0]` spans two steps.
                samples[kSplineSamples - i] = point;
            }
            kind = static_cast<std::uint16_t>(kind | (kSplineSamples << kSampleCountShift));
        }
    }
    // Set for a nearly straight segment and after a failed allocation too; the sample count is
    // then 0 and evaluation draws a straight line.
    kind |= kSamplesValid;
}

float ChannelKey::SplineValueAt(float t) const {
    const Vec2 a{frame, value};
    const Vec2 b{next->frame, next->value};
    if (SampleCount() != kSplineSamples || !samples)
        return Lerp(a, b, t);
    const Vec2* s = samples;
    // A small binary search over the seven pieces made by the two keys and six samples. It relies
    // on increasing frames and does not test `SamplesValid()`, so the samples must be brought up
    // to date beforehand.
    if (t <= s[3].x) {
        if (t <= s[1].x)
            return t <= s[0].x ? Lerp(a, s[0], t) : Lerp(s[0], s[1], t);
        return t <= s[2].x ? Lerp(s[1], s[2], t) : Lerp(s[2], s[3], t);
    }
    if (t <= s[5].x)
        return t <= s[4].x ? Lerp(s[3], s[4], t) : Lerp(s[4], s[5], t);
    return Lerp(s[5], b, t);
}
