// What motion capture leaves on a bone between reading a frame and keying it: the joint
// positions the tracker measured and the targets of one captured frame. Every bone may carry
// them, chained or not, so they live with the bone rather than with the chain solver.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>
#include <memory>

// Bits of CaptureCalibration::flags.
constexpr std::uint32_t kCaptureRollReferenceSet = 0x1;
constexpr std::uint32_t kCaptureTranslationSet = 0x2;
constexpr std::uint32_t kCaptureAxisSet = 0x4;

// The targets of one bone for one frame; every field starts at zero.
struct CaptureCalibration {
    std::uint32_t flags = 0;
    Vec3 axis{0, 0, 0};
    Vec3 rollReference{0, 0, 0};
    float rollOffset = 0;
    Vec3 translation{0, 0, 0};
};

// Bit of BoneCaptureRecord::flags: the joint positions were captured.
constexpr std::uint32_t kCaptureJointsSet = 0x80;

struct BoneCaptureRecord {
    Vec3 pivotJoint{0, 0, 0};
    Vec3 endJoint{0, 0, 0};
    // Once set, the joints stay and keep keying the bone's direction on later frames.
    std::uint32_t flags = 0;
    // Made by the first operation that needs it; the key step clears it for the next frame.
    std::unique_ptr<CaptureCalibration> calibration;
};
