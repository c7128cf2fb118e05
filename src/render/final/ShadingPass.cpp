// The banded shading pass, and the frame's materials and images made ready for it: the workers
// only read them.
#include "render/final/ShadingPass.h"

#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "images/ImageBuffer.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/RowWorkers.h"
#include "render/ShadeContext.h"
#include "render/SubdivisionStore.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/final/PatchPass.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Both the cost guess and the pass itself divide the rows by this number; they must agree, or a
// guessed cost would belong to other rows than the band it is stored for.
constexpr int kShadingBandRows = 2;
// These weights are added to a plain pixel's 1: a mirror counts 9, a see-through surface 17, and
// one that is both 25.
constexpr float kMirrorPixelWeight = 8.0f;
constexpr float kClearPixelWeight = 16.0f;

// Holds no state, so one object serves all the workers; each triangle is shaded through the
// context of the worker that made it.
class MicroTriangleShader : public TriangleConsumer {
public:
    int ConsumeTriangle(TessellationContext& context, ShadeContext& triangle) override {
        return context.ShadeTriangle(triangle);
    }
};

// Collects each material definition and each image once.
struct FrameReadiness {
    std::vector<MaterialCache*> materials;
    // The sequence pointers lead into the scene's own maps, which must stay in place until the
    // images are loaded.
    std::vector<std::pair<ImageBuffer*, const ImageSequence*>> images;
    // An image map of the frame shows a missing image.
    bool leftOut = false;

    void AddMaterials(const SurfaceAttributes& attributes) {
        for (Material* material = attributes.material; material;) {
            MaterialCache* cache = material->cache;
            // Several materials can share one definition, and the search keeps it from being
            // animated once for each of them.
            if (cache && std::find(materials.begin(), materials.end(), cache) == materials.end())
                materials.push_back(cache);
            VeskObject* next = material->GetNextSibling();
            while (next && next->GetTypeId() != material->GetTypeId())
                next = next->GetNextSibling();
            material = static_cast<Material*>(next);
        }
    }
    void AddImage(ImageBuffer* image, const ImageSequence& sequence) {
        if (!image)
            return;
        // A missing image is only noted, never listed, so the loading loop does not touch it.
        if (IsImageMissing(image)) {
            leftOut = true;
            return;
        }
        for (const auto& known : images)
            if (known.first == image)
                return;
        images.emplace_back(image, &sequence);
    }
};

// How much dearer than a plain pixel one of a patch's pixels is to shade, as far as the patch's
// own surface tells: mirrors and see-through surfaces trace further rays, from several samples.
float PixelWeight(const PassPatch& entry) {
    // Attributes set on the patch's group win over those of the model, which are reached through
    // the segment's definition. A patch with neither counts as plain.
    const SurfaceAttributes* surface = entry.patch->groupAttributes;
    if (!surface) {
        const SegmentCache* definition = entry.segment ? entry.segment->GetSegmentCache() : nullptr;
        const FigureCache* model = definition ? definition->GetModel() : nullptr;
        surface = model ? &model->surfaceAttributes : nullptr;
    }
    if (!surface)
        return 1.0f;
    float weight = 1.0f;
    if (surface->reflectivity > 0)
        weight += kMirrorPixelWeight;
    // One clear colour component is enough, since light passes through the surface even if the
    // other two block it.
    if (std::max({surface->transparency[0], surface->transparency[1], surface->transparency[2]}) >
        0)
        weight += kClearPixelWeight;
    return weight;
}

} // namespace

ShadingCostGuess::ShadingCostGuess(const RenderInfo& context, const PatchPass& visibility,
                                   int workers)
    : frame_(context.frameBuffer), left_(context.clipLeft), right_(context.clipRight),
      top_(context.clipTop) {
    // The clip's bottom row is inclusive: rows 0 to 9 make 9 / 2 + 1 = 5 bands, and rows 0 to 10
    // make 6, the last with a single row.
    const int bands = (context.clipBottom - context.clipTop) / kShadingBandRows + 1;
    // Leaving here keeps costs_ empty, which is the mark by which AddRows and Store know that
    // there is no guess.
    if (!context.HasFlag(kRenderFinal) || workers <= 1 ||
        context.shadingBandSeconds.size() == static_cast<std::size_t>(bands))
        return;
    costs_.assign(static_cast<std::size_t>(bands), 0.0);
    std::uint32_t largest = 0;
    for (const PassPatch& entry : visibility.patches)
        largest = std::max(largest, entry.number);
    // The table is indexed by patch number, hence one slot more than the largest. Numbers without
    // an entry in the list keep weight 1.
    weightOfNumber_.assign(std::size_t{largest} + 1, 1.0f);
    const int entries = static_cast<int>(visibility.patches.size());
    // The table has its full size before the workers start, so they write into its slots without
    // moving it.
    ForEachRowBand(entries, workers, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const PassPatch& entry = visibility.patches[static_cast<std::size_t>(i)];
            weightOfNumber_[entry.number] = PixelWeight(entry);
        }
    });
}

void ShadingCostGuess::AddRows(int top, int bottom) {
    if (costs_.empty())
        return;
    // Rounds up to the first band that starts at or below `top`. With the clip at row 0, rows 3 to
    // 6 give bands 2 and 3, which start at rows 4 and 6; the band of row 3 starts at row 2 and
    // falls to the caller that has that row. Callers with separate rows thus write separate bands
    // and need no lock.
    for (auto band =
             static_cast<std::size_t>((top - top_ + kShadingBandRows - 1) / kShadingBandRows);
         band < costs_.size(); ++band) {
        const int y = top_ + static_cast<int>(band) * kShadingBandRows;
        if (y > bottom)
            break;
        double cost = 0;
        for (int x = left_; x <= right_; x += 2) {
            const PixelRecord* pixel = frame_.PixelAt(x, y);
            if (!pixel)
                continue;
            // The background costs nothing to shade.
            const std::uint32_t number = pixel->flags & kPixelPatchMask;
            if (number == 0)
                continue;
            // A number past the table's end belongs to no listed patch and counts as a plain
            // pixel.
            cost += number < weightOfNumber_.size() ? weightOfNumber_[number] : 1.0f;
        }
        // Set, not added to: a band's cost comes whole from its first row, within one call.
        costs_[band] = cost;
    }
}

// The stored values are weights rather than seconds, and meaningful only against each other. There
// is one for each band, the size at which the constructor makes no further guess.
void ShadingCostGuess::Store(RenderInfo& context) {
    if (!costs_.empty())
        context.shadingBandSeconds = std::move(costs_);
}

// Works in two steps: the scene is first searched for what its surfaces use, then each finding is
// made ready once, however many patches share it.
void PrepareSceneForShading(RenderInfo& context) {
    FrameReadiness ready;
    if (context.sceneRoot) {
        for (Figure* figure = context.sceneRoot->firstFigure; figure; figure = figure->nextFigure) {
            FigureCache* model = figure->GetModel();
            if (!model)
                continue;
            ready.AddMaterials(model->surfaceAttributes);
            for (std::int32_t i = 0; i < model->patches.count; ++i) {
                const Patch* patch = model->GetPatch(i);
                if (patch->groupAttributes)
                    ready.AddMaterials(*patch->groupAttributes);
                // A patch can carry several decals, and each entry leads to its map through
                // ownerMap.
                for (const SurfacePatchEntry* entry = patch->entries; entry; entry = entry->next)
                    if (entry->ownerMap)
                        ready.AddImage(entry->ownerMap->image, entry->ownerMap->sequence);
            }
            for (Reflect* map = model->projectionMaps; map; map = map->nextProjectionMap)
                ready.AddImage(map->image, map->sequence);
        }
    }
    const Camera* camera = context.camera;
    // The cast gives null for a camera without a rotoscope or with another type of object there,
    // and then there is no image to add.
    if (const auto* rotoscope = camera ? dynamic_cast<Rotoscope*>(camera->rotoscope) : nullptr)
        ready.AddImage(rotoscope->image, rotoscope->sequence);
    // The flag is only raised here, never cleared, so an earlier finding stands.
    if (ready.leftOut)
        context.imageMapsLeftOut = true;

    for (MaterialCache* material : ready.materials)
        material->AnimateForShading(context.time);
    int frame = 0;
    // The materials are already animated by now; a time without a frame number leaves out only the
    // images.
    if (!LookupFrame(context.time, frame))
        return;
    // The colour and alpha are thrown away: the lookup is made so that the image is loaded for
    // this frame now, on one thread, and not by several workers at once.
    for (const auto& [image, sequence] : ready.images) {
        Vec3 colour;
        float alpha;
        image->Sample(0, 0, colour, alpha, 0, frame, *sequence);
    }
}

int RunShadingPass(RenderInfo& context, PatchPass& visibility, Bone* top, int drawFlag,
                   RenderKind kind, const Light* firstLight) {
    std::unique_ptr<TessellationContext> walk(new (std::nothrow) TessellationContext(context));
    if (!walk)
        return kRenderFailed;
    PatchPass pass(visibility);
    walk->pass = &pass;
    // A non-zero answer from the walk ends the pass before anything is prepared or shaded.
    if (int answer = walk->DrawObjects(top, drawFlag, kind))
        return answer;
    // The walk's context has done its work once the patches are listed; the workers get contexts
    // of their own from the pass.
    walk.reset();
    pass.DropEarlierEntries();

    // Must come before the workers start, since it changes materials and images that they all
    // read.
    PrepareSceneForShading(context);
    const int workers = PassWorkerCount(context);
    FrameBuffer& frame = context.frameBuffer;
    // The blocks are made for the same worker count that the pass runs with, so that every worker
    // number finds its own below.
    if (!frame.PrepareWorkerFragments(workers))
        return kRenderFailed;
    MicroTriangleShader shader;
    // No purge may free a leaf that a worker's rays stand on while the pass runs.
    RayQueryScope scope;
    // Shading costs far more in some rows (traced see-through surfaces) than in others: bands
    // of two pixel rows let every worker share the dear ones. Workers of one tile touch only
    // their own pixels, whose tiles the visibility pass made. A pixel compares its shadow edge
    // flag with those above it only within its band.
    return pass.Run(
        context, context.clipLeft, context.clipTop, context.clipRight, context.clipBottom, workers,
        [&](TessellationContext& band) {
            // Readies a worker's context: shader and lights are shared, while the fragment block
            // is the worker's own, so fragments are added without a lock.
            band.shadingConsumer = &shader;
            band.firstLight = firstLight;
            band.fragments = &frame.WorkerFragments(band.worker);
        },
        kShadingBandRows, &context.shadingBandSeconds);
}
