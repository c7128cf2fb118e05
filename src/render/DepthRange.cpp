// The depth bounds of an interactive view from the box of its scene, so that figures drawn at
// the upper bound (bones, marks) lie in front of every shaded surface.
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/InterfaceRenderInfo.h"
#include "render/KeptFigureBounds.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr float kEmptyBound = 1e8f;

// The corners of the object's box in the view's space; false when one is not a finite number.
bool ViewCornersOf(const ScriptObject& object, const RenderInfo& context, Vec3 (&corners)[8]) {
    const BoneCache* cache = object.cache;
    const Matrix34 toView = MultiplyMatrix(context.worldToView, object.matrix3);
    bool finite = true;
    for (int i = 0; i < 8; ++i) {
        corners[i] = toView.TransformPoint(cache->bounds[i]);
        finite = finite && IsFinite(corners[i]);
    }
    return finite;
}

// A figure first binds its model and brings the model's box up to date; with `kept`, a figure
// whose corners are kept takes them instead, and the model of such a figure that came last
// is bound to it and measured at the end, as a pass over every figure leaves it.
void AccumulateSceneBounds(Chor& scene, const RenderInfo& context, Vec3& min, Vec3& max,
                           KeptFigureBounds* kept) {
    struct LastFigure {
        Figure* figure;
        bool keptCorners;
    };
    std::unordered_map<FigureCache*, LastFigure> lastOfModel;
    if (kept)
        kept->BeginPass();
    for (ScriptObject* object = ScriptObject::FirstChildObject(&scene); object;
         object = ScriptObject::NextSiblingObject(object)) {
        auto* figure = dynamic_cast<Figure*>(object);
        FigureCache* model = figure ? figure->GetModel() : nullptr;
        if (figure && kept) {
            if (const std::vector<Vec3>* corners = kept->Find(*figure, context)) {
                lastOfModel[model] = {figure, true};
                for (const Vec3& corner : *corners)
                    ExtendBounds(corner, min, max);
                continue;
            }
            lastOfModel[model] = {figure, false};
        }
        if (figure) {
            if (model)
                model->SetEvaluationContext(figure, &context, false);
            figure->UpdateModelBounds();
        }
        if (!object->cache)
            continue;
        Vec3 corners[8];
        // A broken file's object must not push every other object out of the depth range.
        const bool finite = ViewCornersOf(*object, context, corners);
        if (figure && kept)
            kept->Keep(*figure, context,
                       finite ? std::vector<Vec3>(corners, corners + 8) : std::vector<Vec3>());
        if (!finite)
            continue;
        for (const Vec3& corner : corners)
            ExtendBounds(corner, min, max);
    }
    for (const auto& [model, last] : lastOfModel) {
        if (!last.keptCorners)
            continue;
        if (model)
            model->SetEvaluationContext(last.figure, &context, false);
        last.figure->UpdateModelBounds();
    }
    if (kept)
        kept->EndPass();
}

} // namespace

void Chor::AccumulateBounds(const RenderInfo& context, Vec3& min, Vec3& max) {
    AccumulateSceneBounds(*this, context, min, max, nullptr);
}

void RenderInfo::UpdateDepthRange() {
    if (HasFlag(kRenderFinal) || HasFlag(kRenderBoundPass))
        return;
    Vec3 min(kEmptyBound, kEmptyBound, kEmptyBound), max(-kEmptyBound, -kEmptyBound, -kEmptyBound);
    if (sceneRoot) {
        auto* interactiveView = dynamic_cast<InterfaceRenderInfo*>(this);
        AccumulateSceneBounds(*sceneRoot, *this, min, max,
                              interactiveView ? &interactiveView->keptBounds : nullptr);
    }
    if (GetDocumentKind() == kDocumentChoreography && IsGridOn())
        ExtendBoundsByGrid(min, max);
    float r = 0;
    for (float value : {min.x, min.y, min.z, max.x, max.y, max.z})
        r = std::max(r, std::fabs(value));
    depthUpperBound = r;
    depthLowerBound = -r;
    depthSpan = depthLowerBound - depthUpperBound;
    if (depthSpan == 0)
        depthSpan = 1;
}
