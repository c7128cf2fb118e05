// Small models for the tests of the spline network: splines built point by point, stacks,
// hooks, and comparisons of vectors with their values in the failure message.
#pragma once

#include "choreography/Chor.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"

#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The box spanned by eight corners.
inline void BoxOf(const Vec3 corners[8], Vec3& min, Vec3& max) {
    min = Vec3(1e8f, 1e8f, 1e8f);
    max = Vec3(-1e8f, -1e8f, -1e8f);
    for (int i = 0; i < 8; ++i)
        ExtendBounds(corners[i], min, max);
}

struct ModelDeleter {
    void operator()(VeskObject* object) const { delete object; }
};
template <class T> using Owned = std::unique_ptr<T, ModelDeleter>;

// A model with one default segment that owns every point made through it.
class TestModel {
public:
    TestModel() : model_(new FigureCache) { segment = model_->AddDefaultSegment("Bone1"); }

    FigureCache& Model() { return *model_; }
    FigureCache* Release() { return model_.release(); }

    // A spline through the positions; closed ones end in a CP_LOOP_END point whose next is the
    // first. The points are smooth, belong to the default segment and get identifiers.
    std::vector<ControlPoint*> AddSpline(const std::vector<Vec3>& positions, bool closed = false) {
        ListNode* node = AppendListNode(model_->splines);
        std::vector<ControlPoint*> points;
        ControlPoint* last = nullptr;
        for (const Vec3& position : positions) {
            last = model_->InsertCPAfter(last, position, false);
            if (points.empty())
                node->item = last;
            segment->AssignCP(last);
            points.push_back(last);
        }
        if (closed) {
            last->flags |= CP_LOOP_END;
            last->next = points.front();
            points.front()->prev = last;
        }
        return points;
    }

    ListNode* NodeOf(ControlPoint* point) {
        for (ListNode* node = model_->splines; node; node = node->next) {
            if (node->item == point)
                return node;
        }
        return nullptr;
    }

    // A further segment named `name` under `parent` (the model when null).
    SegmentCache* AddSegment(const char* name, BoneCache* parent = nullptr) {
        SegmentCache* added = SegmentCache::SegmentCacheWithName(name);
        added->owner = model_.get();
        (parent ? static_cast<VeskObject*>(parent) : model_.get())->AppendChild(added);
        return added;
    }

    // A figure of the model placed in `scene` and bound.
    Figure* Place(Chor& scene) {
        Figure* figure = Figure::FigureFromCache(model_.get(), &scene, true);
        model_->BindFigure(figure);
        return figure;
    }

    SegmentCache* segment = nullptr;

private:
    Owned<FigureCache> model_;
};

// Links `members` into one stack, in order, and rebuilds its owners.
inline void Stack(std::initializer_list<ControlPoint*> members) {
    ControlPoint* above = nullptr;
    for (ControlPoint* member : members) {
        member->stackPrev = above;
        if (above)
            above->stackNext = member;
        above = member;
    }
    UpdateSplineStartLinks(*members.begin());
}

// Gives the point cached tangents that its getters answer until the next invalidation.
inline void PrimeTangents(ControlPoint* point, const Vec3& in, const Vec3& out) {
    point->worldStamp = point->segment ? point->segment->worldGeneration : 0;
    point->SetInTangent(in);
    point->SetOutTangent(out);
    point->flags |= CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_BASE_TANGENTS_VALID;
}

// The points of the spline of `node`, in walk order.
inline std::vector<ControlPoint*> SplinePoints(ListNode* node) {
    std::vector<ControlPoint*> points;
    ForEachSplinePoint(node->item, [&](ControlPoint* point) { points.push_back(point); });
    return points;
}
