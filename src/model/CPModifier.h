// How animation moves single control points of a placed model: one optional entry per control
// point in each placed model's table, holding the modifiers that offset the point at a frame.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

class Action;
class ControlPoint;

// The kinds of modifier a point's list may hold, one of each.
constexpr int kModifierMuscle = 0;
constexpr int kModifierMuscleFrame = 1;

// A source of offsets for one control point. Made from the general pool.
class CPModifier {
public:
    virtual ~CPModifier() = default;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    // kModifierMuscle, kModifierMuscleFrame, or -1 for any other source of offsets.
    virtual int GetKind() const { return -1; }
    // Each adds its offset at `frame` to `offset` and answers non-zero when it contributed.
    virtual int OffsetPosition(std::int32_t frame, ControlPoint& point, Vec3& offset) = 0;
    virtual int OffsetBias1(std::int32_t frame, ControlPoint& point, Vec3& offset) = 0;
    virtual int OffsetBias2(std::int32_t frame, ControlPoint& point, Vec3& offset) = 0;

    // The frame the modifier is read at: its action's time truncated toward zero.
    std::int32_t Frame() const;

    CPModifier* next = nullptr;
    // The action whose current time gives the frame.
    Action* action = nullptr;
};

// The modifiers of one control point in one placed model, and the values they last gave.
struct CPModifierEntry {
    CPModifierEntry() = default;
    CPModifierEntry(const CPModifierEntry&) = delete;
    CPModifierEntry& operator=(const CPModifierEntry&) = delete;
    // Deletes every modifier of the list.
    ~CPModifierEntry();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    CPModifier* modifiers = nullptr;
    // The point's own values plus the modifier offsets, as last evaluated.
    Vec3 bias1{0, 0, 0};
    Vec3 bias2{0, 0, 0};
    Vec3 position{0, 0, 0};
    ControlPoint* controlPoint = nullptr;
};

// A placed model's table, indexed by control-point serial. The count is 32-bit so that a model
// with more than 65,535 points keeps working.
struct CPModifierTable {
    CPModifierEntry** entries = nullptr;
    std::uint32_t count = 0;

    // The entry at `serial`, or null.
    CPModifierEntry* EntryAt(std::uint32_t serial) const {
        return serial < count ? entries[serial] : nullptr;
    }
};
