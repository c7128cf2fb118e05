// Stamping a decal onto the patches its view shows under it.
#include "render/interactive/DecalStamping.h"

#include "choreography/Chor.h"
#include "images/ImageBuffer.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/RenderInfo.h"
#include "render/interactive/ImageMapDrawing.h"

#include <unordered_set>

namespace {

// Where the decal's image lies in the view during one stamping.
struct ImagePlacement {
    // Window position of the decal's first corner, which maps to image point (0, 0).
    Vec3 a;
    // Image pixels per window pixel, negative on an axis where the decal runs backwards. With a.x
    // = 100, the far corner at 50 and an image 200 wide, sx is -4, and window x 75 gives -25 * -4
    // = 100, the middle of the image.
    float sx = 0, sy = 0;

    // A missing point becomes the origin; the depth is passed on unscaled.
    Vec3 ToImage(const Vec3* screen) const {
        if (!screen)
            return Vec3(0, 0, 0);
        return Vec3((screen->x - a.x) * sx, (screen->y - a.y) * sy, screen->z);
    }
};

// The point each corner and each edge's near and far handle give.
constexpr int kCornerPoint[4] = {0, 3, 11, 8};
// Edge e runs from corner e to the next one, its near handle beside corner e: edge 1 takes points
// 3, 5, 7, 11, and edge 3 closes the ring with 8, 6, 4, 0.
constexpr int kNearHandlePoint[4] = {1, 5, 10, 6};
constexpr int kFarHandlePoint[4] = {2, 7, 9, 4};

class Stamping {
public:
    Stamping(Surface& decal, Stamp& stamp, RenderInfo& view, const ImagePlacement& placement)
        : decal_(decal), stamp_(stamp), view_(view), placement_(placement) {}

    // 1 when the patch has its entry (made now or before); 0 when none could be had.
    int StampPatchEntry(std::uint32_t number) {
        FigureCache* model = nullptr;
        std::int32_t index = 0;
        if (!view_.sceneRoot || !FindFigureForPatchNumber(*view_.sceneRoot, number, model, index))
            return 1;
        Patch* patch = model->GetPatch(index);
        // A patch covers many pixels but gets one entry per stamping; later pixels of it end here
        // and count as success.
        if (!patch || !visited_.insert(patch).second)
            return 1;
        // Value-initialised, so the handle points of the fourth edge stay zero on a three-sided
        // patch.
        SurfacePatchEntry* entry = new SurfacePatchEntry{};
        if (!entry)
            return 0;
        entry->ownerMap = &decal_;
        entry->ownerStamp = &stamp_;
        GetPatchKeys(*patch, entry->key);
        for (int k = 0; k < 4; ++k)
            entry->mapping[kCornerPoint[k]] =
                placement_.ToImage(patch->GetCornerScreenPosition(k, view_));
        const int edges = patch->IsThreeSided() ? 3 : 4;
        for (int e = 0; e < edges; ++e) {
            entry->mapping[kNearHandlePoint[e]] =
                placement_.ToImage(patch->GetEdgeNearHandle(e, view_));
            entry->mapping[kFarHandlePoint[e]] =
                placement_.ToImage(patch->GetEdgeFarHandle(e, view_));
        }
        // Appended at the tail, so entries of earlier stamps keep their place before this one.
        SurfacePatchEntry** tail = &patch->entries;
        while (*tail)
            tail = &(*tail)->next;
        *tail = entry;
        decal_.mapFlags |= kSurfaceAttached;
        return 1;
    }

private:
    Surface& decal_;
    Stamp& stamp_;
    RenderInfo& view_;
    const ImagePlacement& placement_;
    std::unordered_set<const Patch*> visited_;
};

// From `from` toward `to`, `to` itself left out.
template <class Visit> bool WalkTowards(int from, int to, Visit visit) {
    // Works in both directions: from 5 to 2 visits 5, 4, 3, and equal ends visit nothing. A false
    // from the visitor stops the walk and is handed on.
    const int step = to > from ? 1 : -1;
    for (int i = from; i != to; i += step) {
        if (!visit(i))
            return false;
    }
    return true;
}

} // namespace

// Patch numbers start at 1 and run on through the figures in list order. With 10 patches in the
// first model and 5 in the second, number 12 leaves 2 after the first, which is index 1 of the
// second. A figure without a model uses up no numbers, and the outputs are written only on
// success.
bool FindFigureForPatchNumber(const Chor& scene, std::uint32_t number, FigureCache*& model,
                              std::int32_t& index) {
    if (number == 0)
        return false;
    std::uint64_t left = number;
    for (Figure* figure = scene.firstFigure; figure; figure = figure->nextFigure) {
        FigureCache* candidate = figure->GetModel();
        if (!candidate)
            continue;
        const std::uint64_t count = std::uint64_t(std::max(candidate->patches.count, 0));
        if (left <= count) {
            model = candidate;
            index = std::int32_t(left - 1);
            return true;
        }
        left -= count;
    }
    return false;
}

int StampPixels(Surface& decal, Stamp& stamp, RenderInfo& view) {
    if (!decal.image)
        return 1;
    ImagePlacement placement;
    placement.a = ProjectCorner(view, decal.cornerA);
    const Vec3 b = ProjectCorner(view, decal.cornerB);
    // Corners at the same x make this division infinite, but the walk over x is then empty and the
    // scale goes unused; the same holds for y.
    placement.sx = decal.image->width / (b.x - placement.a.x);
    placement.sy = decal.image->height / (b.y - placement.a.y);
    Stamping stamping(decal, stamp, view, placement);
    const bool cookieCut = decal.mapType == kMapCookieCut;
    return WalkTowards(int(placement.a.y), int(b.y),
                       [&](int y) {
                           // Pixels outside the clip rectangle are skipped with true, because
                           // false would end both walks and report failure.
                           if (y < view.clipTop || y > view.clipBottom)
                               return true;
                           return WalkTowards(int(placement.a.x), int(b.x), [&](int x) {
                               if (x < view.clipLeft || x > view.clipRight)
                                   return true;
                               // A cookie-cut decal ignores the mask and stamps every patch under
                               // its rectangle.
                               if (!cookieCut &&
                                   decal.IsMaskTransparent(int((x - placement.a.x) * placement.sx),
                                                           int((y - placement.a.y) * placement.sy)))
                                   return true;
                               // The frame buffer must still hold the patch numbers of a bound
                               // pass made with this same view; 0 means no patch at the pixel.
                               std::uint32_t number = view.frameBuffer.GetId(x, y);
                               return number == 0 || stamping.StampPatchEntry(number) != 0;
                           });
                       })
               ? 1
               : 0;
}
