// The depth bounds of an interactive view from the box of its scene, so that figures drawn at
// the upper bound (bones, marks) lie in front of every shaded surface.
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"

namespace {

constexpr float kEmptyBound = 1e8f;

} // namespace

void Chor::AccumulateBounds(const RenderInfo& context, Vec3& min, Vec3& max) {
    for (ScriptObject* object = ScriptObject::FirstChildObject(this); object;
         object = ScriptObject::NextSiblingObject(object)) {
        if (auto* figure = dynamic_cast<Figure*>(object)) {
            FigureCache* model = figure->GetModel();
            if (model)
                model->SetEvaluationContext(figure, &context, false);
            figure->UpdateModelBounds();
        }
        const BoneCache* cache = object->cache;
        if (!cache)
            continue;
        const Matrix34 toView = MultiplyMatrix(context.worldToView, object->matrix3);
        Vec3 corners[8];
        bool finite = true;
        for (int i = 0; i < 8; ++i) {
            corners[i] = toView.TransformPoint(cache->bounds[i]);
            finite = finite && IsFinite(corners[i]);
        }
        // A broken file's object must not push every other object out of the depth range.
        if (!finite)
            continue;
        for (const Vec3& corner : corners)
            ExtendBounds(corner, min, max);
    }
}

void RenderInfo::UpdateDepthRange() {
    if (HasFlag(kRenderFinal) || HasFlag(kRenderBoundPass))
        return;
    Vec3 min(kEmptyBound, kEmptyBound, kEmptyBound), max(-kEmptyBound, -kEmptyBound, -kEmptyBound);
    auto* interactive = dynamic_cast<InterfaceRenderInfo*>(this);
    if (sceneRoot && interactive)
        interactive->sceneBox.Accumulate(*sceneRoot, *this, min, max);
    else if (sceneRoot)
        sceneRoot->AccumulateBounds(*this, min, max);
    // The floor grid counts where it is drawn: a camera's picture has none.
    if (GetDocumentKind() == kDocumentChoreography && IsGridOn() && !IsCameraPicture())
        ExtendBoundsByGrid(min, max);
    SetDepthRange(min, max);
}
