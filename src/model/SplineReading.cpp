// The point and bias lines of spline files, and the stacks linked from the identifiers read.
#include "model/SplineReading.h"

#include "foundation/NumberText.h"
#include "foundation/VeskStream.h"
#include "model/CPIndex.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"

#include <algorithm>

bool ReadPointLine(VeskStream& stream, PointLine& values) {
    const char* text = nullptr;
    std::size_t length = 0;
    if (!stream.ReadLineText(text, length))
        return false;
    const char* last = text + length;
    std::int32_t attached = 0;
    if (!ScanDecimalInteger(text, last, values.flags) ||
        !ScanDecimalInteger(text, last, attached) || !ScanDecimalInteger(text, last, values.cpid))
        return false;
    values.attached = static_cast<std::int16_t>(attached);
    values.hasFourth = ScanDecimalFloat(text, last, values.fourth);
    return true;
}

bool ReadBiasLine(VeskStream& stream, Vec3& bias) {
    const char* text = nullptr;
    std::size_t length = 0;
    if (!stream.ReadLineText(text, length))
        return false;
    // The neutral triple, as the writer puts it and most points have it.
    if (length == 1 && text[0] == '0') {
        bias = kNeutralBias;
        return true;
    }
    const char* last = text + length;
    float values[3];
    int count = 0;
    while (count < 3 && ScanDecimalFloat(text, last, values[count]))
        ++count;
    if (count == 0)
        return false;
    if (count == 1) {
        bias = Vec3(values[0], 0, 1);
        return true;
    }
    bias.x = values[0];
    bias.y = values[1];
    if (count == 3)
        bias.z = values[2];
    return true;
}

void AppendReadPoint(ListNode* node, ControlPoint* previous, ControlPoint* point) {
    if (previous) {
        previous->next = point;
        point->prev = previous;
    } else {
        node->item = point;
    }
    if (!(point->flags & CP_LOOP_END))
        return;
    if (point == node->item) {
        point->flags &= ~CP_LOOP_END;
    } else {
        point->next = node->item;
        node->item->prev = point;
    }
}

bool LinkPendingStacks(const PendingStackLinks& links, const CPIndex& index) {
    bool sound = true;
    for (const PendingStackLink& link : links) {
        ControlPoint* found = index.Find(link.below);
        if (!found)
            continue;
        // A point has one place in one chain: a second claim on the same point below would
        // leave the chain's links disagreeing.
        if (found == link.point || found->stackNext) {
            sound = false;
            continue;
        }
        link.point->stackPrev = found;
        found->stackNext = link.point;
    }

    // A linked point whose walk up its stack never reaches a head lies on a ring. Only linked
    // points can, and only those whose point above has one above it too: the others sit right
    // under a head. Their states live beside them in address order, so that each is walked
    // once however long its stack.
    enum State : std::uint8_t { kUnknown, kWalking, kInChain, kInRing };
    std::vector<ControlPoint*> linked;
    for (const PendingStackLink& link : links) {
        if (link.point->stackPrev && link.point->stackPrev->stackPrev)
            linked.push_back(link.point);
    }
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    std::vector<State> states(linked.size(), kUnknown);
    auto stateOf = [&](const ControlPoint* point) -> State* {
        const auto found = std::lower_bound(linked.begin(), linked.end(), point);
        return found != linked.end() && *found == point ? &states[found - linked.begin()] : nullptr;
    };
    for (ControlPoint* start : linked) {
        State* first = stateOf(start);
        if (*first != kUnknown)
            continue;
        State outcome = kInChain;
        for (ControlPoint* point = start; point; point = point->stackPrev) {
            State* state = stateOf(point);
            if (!state || *state == kInChain || *state == kInRing) {
                outcome = state ? *state : kInChain;
                break;
            }
            if (*state == kWalking) {
                outcome = kInRing;
                break;
            }
            *state = kWalking;
        }
        for (ControlPoint* point = start; point; point = point->stackPrev) {
            State* state = stateOf(point);
            if (!state || *state != kWalking)
                break;
            *state = outcome;
        }
    }

    for (const PendingStackLink& link : links) {
        ControlPoint* point = link.point;
        const State* state = stateOf(point);
        if (!state || *state != kInRing)
            continue;
        point->stackPrev->stackNext = nullptr;
        point->stackPrev = nullptr;
        sound = false;
        for (ControlPoint* member = point; member; member = member->stackNext) {
            if (State* memberState = stateOf(member))
                *memberState = kInChain;
        }
    }
    return sound;
}

void RebuildStacks(ListNode* splines) {
    ForEachModelPoint(splines, [](ControlPoint* head) {
        if (head->stackPrev)
            return;
        UpdateSplineStartLinks(head);
        for (ControlPoint* member = head->stackNext; member; member = member->stackNext) {
            if (!member->IsHook())
                member->position = head->position;
        }
    });
}
