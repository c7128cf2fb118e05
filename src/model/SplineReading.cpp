// The point and bias lines of spline files, and the stacks linked from the identifiers read.
#include "model/SplineReading.h"

#include "foundation/NumberText.h"
#include "foundation/VeskStream.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"

#include <unordered_set>

bool ReadPointLine(VeskStream& stream, PointLine& values) {
    String line;
    if (!stream.ReadLine(line))
        return false;
    const char* text = line.CStr();
    std::int32_t attached = 0;
    if (!ScanDecimalInteger(text, values.flags) || !ScanDecimalInteger(text, attached) ||
        !ScanDecimalInteger(text, values.cpid))
        return false;
    values.attached = static_cast<std::int16_t>(attached);
    values.hasFourth = ScanDecimalFloat(text, values.fourth);
    return true;
}

bool ReadBiasLine(VeskStream& stream, Vec3& bias) {
    String line;
    if (!stream.ReadLine(line))
        return false;
    const char* text = line.CStr();
    float values[3];
    int count = 0;
    while (count < 3 && ScanDecimalFloat(text, values[count]))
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

bool LinkPendingStacks(const std::vector<PendingStackLink>& links, const CPIndex& index,
                       ListNode* splines) {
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

    std::unordered_set<const ControlPoint*> inChains;
    auto walkChain = [&](ControlPoint* head) {
        for (ControlPoint* member = head; member; member = member->stackNext)
            inChains.insert(member);
    };
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        if (!point->stackPrev)
            walkChain(point);
    });
    for (const PendingStackLink& link : links) {
        ControlPoint* point = link.point;
        if (!point->stackPrev || inChains.count(point))
            continue;
        point->stackPrev->stackNext = nullptr;
        point->stackPrev = nullptr;
        sound = false;
        walkChain(point);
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
