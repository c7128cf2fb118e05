// One key of a keyed value: its frame and value, the tangents of the spline segments on both
// sides and the flattened samples of the segment that starts at it.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

class ChannelItem;

// The allocation pair of a channel: its items array, its keys and their sample blocks.
using ChannelAllocate = void* (*)(std::size_t size);
using ChannelRelease = void (*)(void* block);

// Bits of ChannelKey::flags.
struct KeyFlags {
    // Tangents from both neighbours; clear: a corner.
    static constexpr std::uint32_t Smooth = 0x1;
    // Marks of the editors, never written to files.
    static constexpr std::uint32_t EditorMarks = 0x60;
    // The tangent parameters differed from 0, 1, 0, 1 when the key was last written or read.
    static constexpr std::uint32_t HasTangentParameters = 0x200;
    // The key's own interpolation in a file; never set in memory.
    static constexpr std::uint32_t FileHold = 0x800000;
    static constexpr std::uint32_t FileLinear = 0x1000000;
    static constexpr std::uint32_t FileSpline = 0x2000000;
    static constexpr std::uint32_t FileInterpolation = FileHold | FileLinear | FileSpline;
};

// Interpolation kinds of a segment; kFollowItem takes the item's default.
enum Interpolation : int {
    kFollowItem = 0,
    kHold = 1,
    kLinear = 2,
    kSpline = 3,
};

// A plain record from its item's allocator; never a project object.
struct ChannelKey {
    // Bits of `kind`.
    static constexpr std::uint16_t kInterpolationMask = 0x3;
    static constexpr std::uint16_t kSamplesValid = 0x4;
    static constexpr int kSampleCountShift = 3;
    static constexpr std::uint16_t kSampleCountMask = 0x7FF8;
    static constexpr int kSplineSamples = 6;

    // A key of `owner` at internal frame `frame`. After `after`: takes over its smooth bit and
    // tangent parameters. Without one it becomes the owner's first key, smooth, with the
    // parameters 0, 1, 0, 1. The caller fixes the owner's last key.
    static ChannelKey* Create(ChannelItem& owner, ChannelKey* after, float frame, float value);
    // The key of the file reader: everything zero but the two scales, linked nowhere. Null when
    // memory runs out.
    static ChannelKey* CreateEmpty(ChannelItem& owner);
    // Frees the sample block and the key itself through the owner's release function.
    void Destroy();

    // Computes both tangents, applies the tangent parameters and invalidates the samples.
    void UpdateTangents();
    void ComputeTangents(Vec2& nextSide, Vec2& previousSide) const;
    // Flattens the spline segment to the next key into its samples and marks them valid.
    void ComputeSplineCoefficients();
    // The value on the segment to the next key at internal time `t`.
    float SplineValueAt(float t) const;
    // The key's own kind, or the owner's default when it has none.
    int GetInterpolation() const;
    // Frees the sample block, if any.
    void Release();

    int SampleCount() const { return (kind & kSampleCountMask) >> kSampleCountShift; }
    bool SamplesValid() const { return (kind & kSamplesValid) != 0; }
    void InvalidateSamples() { kind &= ~kSamplesValid; }
    int OwnInterpolation() const { return kind & kInterpolationMask; }
    void SetOwnInterpolation(int interpolation);
    // True when any tangent parameter differs from 0, 1, 0, 1.
    bool HasTangentParameters() const;
    // The frame as the user counts it.
    float Frame() const { return frame + 1; }

    // What evaluation reads comes first, to share a cache line.
    ChannelKey* previous = nullptr;
    ChannelKey* next = nullptr;
    // Internal frame: the frame number minus 1.
    float frame = 0;
    float value = 0;
    std::uint16_t kind = 0;
    // SampleCount() (frame, value) pairs, in increasing frame order.
    Vec2* samples = nullptr;
    ChannelItem* owner = nullptr;
    std::uint32_t serial = 0;
    std::uint32_t flags = 0;
    // Both tangents point toward lower frames.
    Vec2 nextTangent{0, 0};
    Vec2 previousTangent{0, 0};
    // Next-side angle (degrees) and scale, previous-side angle and scale.
    float tangentParameters[4] = {0, 1, 0, 1};
};

// Turns the tangent by `angle` degrees (a quarter turn blends between the quarter vectors) and
// scales it; a zero tangent stays as it is.
void AdjustTangent(Vec2& tangent, float angle, float scale);

// The whole frame a frame number is matched on: +0.5 truncated, held inside 32 bits.
std::int32_t RoundFrame(float frame);
