// Sweeping a profile spline into rings and meridians.
#include "modeler/Lathe.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineCopies.h"
#include "modeler/SplineNodes.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// A spline node of the general pool, which the list functions free like any other node.
ListNode* NewLatheNode() {
    void* memory = GeneralAlloc(sizeof(ListNode));
    return memory ? ::new (memory) ListNode : nullptr;
}

void CloseLoop(ControlPoint* first, ControlPoint* last) {
    last->next = first;
    first->prev = last;
    last->flags |= CP_LOOP_END;
}

// The profile's points from its first one, up to and including its loop closer.
std::vector<ControlPoint*> ProfileOf(ControlPoint* current) {
    ControlPoint* first = current;
    while (first->prev && !(first->prev->flags & CP_LOOP_END) && first->prev != current)
        first = first->prev;
    std::vector<ControlPoint*> profile;
    ForEachSplinePoint(first, [&](ControlPoint* point) { profile.push_back(point); });
    return profile;
}

// One meridian through the k-th point of every ring, each point stacked on its ring point and
// given its profile point's bias and smoothness; false when memory ran out (the node, with the
// points made, is then already in the chain for the caller to delete).
bool AddMeridian(ListNode**& tail, const std::vector<ControlPoint*>& profile,
                 const std::vector<ControlPoint*>& ringPoints, int sections, int k,
                 FigureCache& model) {
    ListNode* node = NewLatheNode();
    if (!node)
        return false;
    *tail = node;
    tail = &node->next;
    ControlPoint* previous = nullptr;
    for (std::size_t l = 0; l < profile.size(); ++l) {
        ControlPoint* ring = ringPoints[l * std::size_t(sections) + std::size_t(k)];
        ControlPoint* point = model.InsertCPAfter(previous, ring->position, false);
        if (!point)
            return false;
        point->bias1 = profile[l]->bias1;
        point->bias2 = profile[l]->bias2;
        point->flags = (point->flags & ~CP_SMOOTH) | (profile[l]->flags & CP_SMOOTH);
        if (!previous)
            node->item = point;
        AppendToStack(ring, point);
        previous = point;
    }
    if (profile.front()->prev)
        CloseLoop(node->item, previous);
    return true;
}

// The rings and meridians as a chain of nodes in no model; false when memory ran out (the chain
// then holds what was made, for the caller to delete).
bool BuildLathe(ListNode*& made, const std::vector<ControlPoint*>& profile, const Matrix34& frame,
                int sections, FigureCache& model) {
    const Matrix34 inverse = frame.InverseRigid();
    ListNode** tail = &made;
    std::vector<ControlPoint*> ringPoints;
    ringPoints.reserve(profile.size() * std::size_t(sections));
    for (ControlPoint* point : profile) {
        const Vec3& place = point->positionOwner ? point->positionOwner->position : point->position;
        ListNode* ring = MakeLatheRing(place, sections, kLatheFullTurn, frame, inverse, model);
        if (!ring)
            return false;
        *tail = ring;
        tail = &ring->next;
        ForEachSplinePoint(ring->item, [&](ControlPoint* each) { ringPoints.push_back(each); });
    }
    for (int k = 0; k < sections; ++k)
        if (!AddMeridian(tail, profile, ringPoints, sections, k, model))
            return false;
    return true;
}

// Takes the profile out of the model, point by point, recorded.
void DeleteProfile(FigureCache& model, ListNode* node) {
    while (ControlPoint* first = node->item) {
        ControlPoint* next = first->next;
        if (next && (next->flags & CP_LOOP_END) && next->next == first) {
            AddUndoElement(model, UndoType::Break, next);
            next->flags &= ~CP_LOOP_END;
            next->next = nullptr;
            first->prev = nullptr;
        }
        AddUndoElement(model, UndoType::DeletePoint, first);
        UnlinkCPFromSpline(node, first);
    }
    AddUndoElement(model, UndoType::DeleteSpline, node);
    RemoveListNode(model.splines, node);
}

} // namespace

float LatheTangentMagnitude(int sections) {
    if (sections > 16)
        return 1.0f;
    return 1.0496677f / (1.0f - 2.600065f * std::exp(-0.48547742f * float(sections)));
}

ListNode* MakeLatheRing(const Vec3& position, int sections, float angle, const Matrix34& frame,
                        const Matrix34& inverse, FigureCache& model) {
    if (sections < 1)
        return nullptr;
    const float step = angle / float(sections);
    ListNode* node = NewLatheNode();
    if (!node)
        return nullptr;
    const Vec3 local = inverse.TransformPoint(position);
    const float radius = std::sqrt(local.x * local.x + local.z * local.z);
    const float magnitude = LatheTangentMagnitude(sections);
    ControlPoint* previous = nullptr;
    for (int i = 0; i < sections; ++i) {
        const float a = float(i) * step;
        const Vec3 place =
            frame.TransformPoint(Vec3(std::cos(a) * radius, local.y, std::sin(a) * radius));
        ControlPoint* point = model.InsertCPAfter(previous, place, false);
        if (!point) {
            DeleteSplineList(node);
            return nullptr;
        }
        point->bias1.z = magnitude;
        point->bias2.z = magnitude;
        if (!previous)
            node->item = point;
        previous = point;
    }
    CloseLoop(node->item, previous);
    return node;
}

int LatheSpline(FigureCache& model, ControlPoint* current, const Matrix34& frame, int sections,
                SegmentCache& segment) {
    ListNode* profileNode = current ? SplineNodeOf(model.splines, current) : nullptr;
    if (!profileNode || sections < 1)
        return 0;
    const std::vector<ControlPoint*> profile = ProfileOf(current);
    const std::uint32_t counter = model.greatestCPID;
    ListNode* made = nullptr;
    if (!BuildLathe(made, profile, frame, sections, model)) {
        DeleteSplineList(made);
        model.greatestCPID = counter;
        return 0;
    }
    *SplineListEnd(model) = made;
    for (ListNode* node = made; node; node = node->next) {
        AddUndoElement(model, UndoType::AddSpline, node);
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (!point->stackPrev)
                UpdateSplineStartLinks(point);
            segment.AssignCP(point);
            AddUndoElement(model, UndoType::AddPoint, point);
        });
    }
    DeleteProfile(model, profileNode);
    ValidateHooks(model, true);
    MarkSplinesChanged(model);
    model.RecomputeTangents();
    return 1;
}
