// Kept box corners of placed models: what measuring a figure reads, and the matrices binding
// its model to the view sets, written as words and compared bit for bit.
#include "render/KeptFigureBounds.h"

#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"

#include <cstring>

namespace {

void PutBoundsPointer(std::vector<std::uint32_t>& words, const void* pointer) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    words.push_back(static_cast<std::uint32_t>(value));
    words.push_back(static_cast<std::uint32_t>(value >> 32));
}

// The bits of `count` floats laid out one after another from `first`.
void PutBoundsFloats(std::vector<std::uint32_t>& words, const void* first, std::size_t count) {
    const std::size_t at = words.size();
    words.resize(at + count);
    std::memcpy(words.data() + at, first, count * sizeof(float));
}

void PutBoundsMatrix(std::vector<std::uint32_t>& words, const Matrix34& matrix) {
    PutBoundsFloats(words, matrix.row, 12);
}

} // namespace

void KeptFigureBounds::BeginPass() {
    for (auto& [figure, kept] : figures_)
        kept.seen = false;
}

void KeptFigureBounds::EndPass() {
    std::erase_if(figures_, [](const auto& entry) { return !entry.second.seen; });
}

bool KeptFigureBounds::FigureReads(const Figure& figure, const RenderInfo& view,
                                   std::vector<std::uint32_t>& reads) {
    reads.clear();
    PutBoundsPointer(reads, figure.cache);
    PutBoundsPointer(reads, figure.GetModel());
    PutBoundsMatrix(reads, view.worldToView);
    PutBoundsMatrix(reads, view.viewToWorld);
    PutBoundsMatrix(reads, figure.matrix3);
    PutBoundsMatrix(reads, figure.matrix4);
    // Each bone's box and pose, and the view matrices that binding the model to the figure
    // gives each bone.
    ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
        PutBoundsPointer(reads, bone);
        PutBoundsPointer(reads, bone->definition);
        if (bone->definition)
            PutBoundsFloats(reads, bone->definition->bounds, 24);
        PutBoundsMatrix(reads, bone->matrix3);
        PutBoundsMatrix(reads, bone->matrix5);
        PutBoundsMatrix(reads, bone->matrix6);
    });
    // Without bones the model keeps the box another figure gave it.
    return figure.GetModel() && figure.FirstChildBone();
}

const std::vector<Vec3>* KeptFigureBounds::Find(const Figure& figure, const RenderInfo& view) {
    const auto found = figures_.find(&figure);
    if (found == figures_.end())
        return nullptr;
    found->second.seen = true;
    if (!FigureReads(figure, view, reads_) || reads_ != found->second.reads)
        return nullptr;
    return &found->second.corners;
}

void KeptFigureBounds::Keep(const Figure& figure, const RenderInfo& view,
                            std::vector<Vec3> corners) {
    Kept kept;
    if (!FigureReads(figure, view, kept.reads)) {
        figures_.erase(&figure);
        return;
    }
    kept.corners = std::move(corners);
    kept.seen = true;
    figures_[&figure] = std::move(kept);
}
