// The scene box of an interactive view, found again only when what it is found from changed.
#include "render/SceneBoxCache.h"

#include "choreography/Chor.h"
#include "choreography/KnownCasts.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cstring>

namespace {

// Values written down as words, to be compared bit for bit.
class SceneBoxReads {
public:
    explicit SceneBoxReads(std::vector<std::uint32_t>& words) : words_(words) {}
    void Pointer(const void* pointer) {
        const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
        words_.push_back(static_cast<std::uint32_t>(value));
        words_.push_back(static_cast<std::uint32_t>(value >> 32));
    }
    void Word(std::uint32_t value) { words_.push_back(value); }
    void Points(const Vec3* points, std::size_t count) { Bytes(points, count * sizeof(Vec3)); }
    void Matrix(const Matrix34& m) { Bytes(m.row, sizeof m.row); }

private:
    // The bits of a run of floats.
    void Bytes(const void* first, std::size_t size) {
        static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Vec4) == 4 * sizeof(float));
        const std::size_t at = words_.size();
        words_.resize(at + size / sizeof(std::uint32_t));
        std::memcpy(words_.data() + at, first, size);
    }

    std::vector<std::uint32_t>& words_;
};

// The bones from `first` on and below them in the pass's order, each with its world matrix
// and its definition's box.
void WriteSceneBoxBones(SceneBoxReads& out, Bone* first) {
    for (Bone* bone = first; bone; bone = KnownCast<Bone>(bone->GetNextSibling())) {
        out.Pointer(bone);
        out.Pointer(bone->definition);
        out.Matrix(bone->matrix3);
        if (bone->definition)
            out.Points(bone->definition->bounds, 8);
        WriteSceneBoxBones(out, bone->FirstChildBone());
    }
}

// What the pass reads of the scene: the view's matrix, and of each placed object its box's
// definition and matrix; of each placed model also its bones, their matrices and definitions'
// boxes, from which the pass measures the model's box for that figure.
void WriteSceneBoxInputs(SceneBoxReads& out, const Chor& scene, const RenderInfo& view,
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
// the last of its figures. The pass binds each figure on its way, but whatever draws or
// evaluates a figure binds it again first.
void WriteModelState(SceneBoxReads& out, const FigureCache& model) {
    out.Pointer(&model);
    out.Word(model.modelFlags);
    out.Points(model.bounds, 8);
    out.Points(&model.end, 1);
    out.Points(&model.rollHandle, 1);
    out.Matrix(model.baseMatrix);
}

} // namespace

void SceneBoxCache::Accumulate(Chor& scene, const RenderInfo& view, Vec3& min, Vec3& max) {
    std::vector<std::uint32_t> reads;
    reads.reserve(reads_.size());
    SceneBoxReads out(reads);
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
