// What a control point does with its modifier entry: finding or making its modifier, running it
// for the position and bias triples, and dropping its state.
#include "model/ControlPoint.h"

#include "animation/MuscleModifier.h"
#include "model/CPModifier.h"
#include "model/Figure.h"
#include "model/PointFrames.h"

namespace {

// Ties a control point to its modifier entry, which is looked up by the point's serial in its
// segment's modifier table. GetModifier makes entries and modifiers on demand in a figure's table.
// ApplyModifiers runs the entry's chain and stores the resulting position and bias triples there,
// and GetBias1 and GetBias2 hand out the stored triples while the segment evaluates modifiers.
// GetModifiedBias runs the chain afresh into the caller's vectors instead.
CPModifierEntry* BoundEntry(const ControlPoint& point) {
    if (!point.segment || !point.segment->modifierTable)
        return nullptr;
    return point.segment->modifierTable->EntryAt(point.serial);
}

// This point and every point after it in its stack chain, with their spline neighbours, must
// compute their base tangents again.
void DropBaseTangentsFrom(ControlPoint* point) {
    for (ControlPoint* member = point; member; member = member->stackNext) {
        member->flags &= ~CP_BASE_TANGENTS_VALID;
        // Base tangents are computed from the neighbours' positions as well, so a moved point
        // makes theirs stale too.
        if (member->next)
            member->next->flags &= ~CP_BASE_TANGENTS_VALID;
        if (member->prev)
            member->prev->flags &= ~CP_BASE_TANGENTS_VALID;
    }
}

} // namespace

CPModifier* ControlPoint::GetModifier(int kind, Figure* figure) {
    if (!figure) {
        const Bone* bound = BoundInstanceOf(*this);
        figure = bound ? dynamic_cast<Figure*>(bound->owner) : nullptr;
        if (!figure)
            return nullptr;
    }
    CPModifierTable& table = figure->modifierTable;
    // `table` is a reference, so the second test sees the count after growing; growth that still
    // does not reach this serial is a failure.
    if (serial >= table.count && (!figure->GrowModifierTable() || serial >= table.count))
        return nullptr;
    CPModifierEntry*& entry = table.entries[serial];
    if (!entry) {
        entry = new CPModifierEntry;
        if (!entry)
            return nullptr;
    }
    entry->controlPoint = this;
    CPModifier** link = &entry->modifiers;
    for (; *link; link = &(*link)->next)
        if ((*link)->GetKind() == kind)
            return *link;
    // `link` now stands at the null end of the chain, so a new modifier goes last. An unknown kind
    // leaves the chain as it was and answers null, though the entry stays.
    CPModifier* modifier = nullptr;
    if (kind == kModifierMuscle)
        modifier = new MuscleModifier;
    else if (kind == kModifierMuscleFrame)
        modifier = new MuscleFrameModifier;
    *link = modifier;
    return modifier;
}

const Vec3* ControlPoint::ApplyModifiers() {
    CPModifierEntry* entry = BoundEntry(*this);
    if (!entry)
        return &position;
    const Vec3 oldPosition = entry->position;
    // The entry's position first serves as the sum of the offsets. For a point at (1, 2, 3) with
    // offsets (0, 1, 0) and (0, 0.5, 0), it ends as (1, 3.5, 3).
    entry->position = Vec3(0, 0, 0);
    int moved = 0;
    for (CPModifier* modifier = entry->modifiers; modifier; modifier = modifier->next)
        moved |= modifier->OffsetPosition(modifier->Frame(), *this, entry->position);
    if (moved)
        entry->position += position;

    const Vec3 oldBias1 = entry->bias1, oldBias2 = entry->bias2;
    Vec3 offset1(0, 0, 0), offset2(0, 0, 0);
    int biased = 0;
    for (CPModifier* modifier = entry->modifiers; modifier; modifier = modifier->next) {
        biased |= modifier->OffsetBias1(modifier->Frame(), *this, offset1);
        biased |= modifier->OffsetBias2(modifier->Frame(), *this, offset2);
    }
    if (biased)
        flags |= CP_MODIFIED;
    // Stored even when no modifier changed a bias, because the bias getters read the entry and
    // must then find the point's own triples.
    entry->bias1 = bias1 + offset1;
    entry->bias2 = bias2 + offset2;
    // A bias bends only this point's tangents, so the neighbours keep theirs, unlike after a
    // change of position.
    if (!entry->bias1.Equals(oldBias1) || !entry->bias2.Equals(oldBias2))
        flags &= ~CP_BASE_TANGENTS_VALID;

    if (!moved)
        return &position;
    if (!entry->position.Equals(oldPosition) || !(flags & CP_MODIFIED)) {
        flags |= CP_MODIFIED;
        DropBaseTangentsFrom(this);
    }
    // Points into the entry, so the next call overwrites what the caller sees through it.
    return &entry->position;
}

const Vec3* ControlPoint::DropModifierState() {
    flags &= ~CP_MODIFIED;
    DropBaseTangentsFrom(this);
    return &position;
}

const Vec3* ControlPoint::GetBias1() {
    if (segment && segment->EvaluatesModifiers()) {
        if (CPModifierEntry* entry = BoundEntry(*this))
            return &entry->bias1;
    }
    return &bias1;
}

void ControlPoint::GetModifiedBias(Vec3& first, Vec3& second) {
    first = bias1;
    second = bias2;
    CPModifierEntry* entry = segment && segment->EvaluatesModifiers() ? BoundEntry(*this) : nullptr;
    // Without an entry the loop does not run, and the caller gets the point's own triples.
    for (CPModifier* modifier = entry ? entry->modifiers : nullptr; modifier;
         modifier = modifier->next) {
        modifier->OffsetBias1(modifier->Frame(), *this, first);
        modifier->OffsetBias2(modifier->Frame(), *this, second);
    }
}

const Vec3* ControlPoint::GetBias2() {
    if (segment && segment->EvaluatesModifiers()) {
        if (CPModifierEntry* entry = BoundEntry(*this))
            return &entry->bias2;
    }
    return &bias2;
}
