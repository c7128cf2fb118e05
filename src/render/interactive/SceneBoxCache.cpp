// The scene box of an interactive view, found again only when what it is found from changed.
#include "render/interactive/SceneBoxCache.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/KnownCast.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/PointReads.h"
#include "render/interactive/ReadsWriter.h"

#include <algorithm>

namespace {

// The bones from `first` on and below them in the pass's order, each with its world matrix
// and what its definition's box is measured from (with a segment's points, which the model's
// state holds).
void WriteSceneBoxBones(ReadsWriter& out, Bone* first) {
    for (Bone* bone = first; bone; bone = KnownCast<Bone>(bone->GetNextSibling())) {
        out.Pointer(bone);
        out.Pointer(bone->definition);
        out.Matrix(bone->matrix3);
        if (const BoneCache* definition = bone->definition) {
            out.Point(definition->pivot);
            out.Point(definition->end);
            out.Matrix(definition->baseMatrix);
        }
        WriteSceneBoxBones(out, bone->FirstChildBone());
    }
}

// What the pass reads of the scene: the view's matrix, and of each placed object its box's
// definition and matrix; of each placed model also its bones, their matrices and what their
// definitions' boxes are measured from, from which the pass measures the model's box for that
// figure.
void WriteSceneBoxInputs(ReadsWriter& out, const Chor& scene, const RenderInfo& view,
                         std::vector<const FigureCache*>& models) {
    out.Matrix(view.worldToView);
    for (ScriptObject* object = ScriptObject::FirstChildObject(&scene); object;
         object = ScriptObject::NextSiblingObject(object)) {
        out.Pointer(object);
        out.Pointer(object->cache);
        out.Matrix(object->matrix3);
        auto* figure = KnownCast<Figure>(object);
        FigureCache* model = figure ? figure->GetModel() : nullptr;
        out.Pointer(model);
        if (!figure) {
            if (object->cache)
                out.Points(object->cache->bounds, 8);
            continue;
        }
        if (model && std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
        out.Matrix(figure->matrix4);
        WriteSceneBoxBones(out, figure->FirstChildBone());
        out.Word(0xFFFFFFFFu);
    }
}

// What the pass leaves in a model: the box, end, roll handle and orientation it measured for
// the last of its figures, and the points each bone's box was measured round. The pass binds
// each figure on its way, but whatever draws or evaluates a figure binds it again first.
void WriteModelState(ReadsWriter& out, const FigureCache& model) {
    out.Pointer(&model);
    out.Word(model.modelFlags);
    out.Points(model.bounds, 8);
    out.Points(&model.end, 1);
    out.Points(&model.rollHandle, 1);
    out.Matrix(model.baseMatrix);
    ForEachBoneCache(model.GetFirstChildCache(), [&](BoneCache* cache) {
        out.Pointer(cache);
        if (const SegmentCache* segment = cache->AsSegmentCache())
            for (const ListNode* node = segment->controlPoints; node; node = node->next)
                if (node->item)
                    WriteControlPointPlace(out, *node->item);
    });
}

} // namespace

void SceneBoxCache::Accumulate(Chor& scene, const RenderInfo& view, Vec3& min, Vec3& max) {
    std::vector<std::uint32_t> reads;
    reads.reserve(reads_.size());
    ReadsWriter out(reads);
    out.Points(&min, 1);
    out.Points(&max, 1);
    std::vector<const FigureCache*> models;
    WriteSceneBoxInputs(out, scene, view, models);
    const std::size_t inputs = reads.size();
    for (const FigureCache* model : models)
        WriteModelState(out, *model);
    if (reads != reads_) {
        scene.AccumulateBounds(view, min, max);
        min_ = min;
        max_ = max;
        // The models as this pass left them are what the next one compares with.
        reads.resize(inputs);
        for (const FigureCache* model : models)
            WriteModelState(out, *model);
        reads_ = std::move(reads);
        return;
    }
    min = min_;
    max = max_;
}
