// The decal's "Apply" command: the view's bound pass, then a new stamp of every patch the
// decal's opaque pixels cover.
#include "foundation/StringMessages.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "platform/WaitCursor.h"
#include "render/RenderInfo.h"
#include "render/interactive/DecalStamping.h"

namespace {

constexpr const char* kStampCutShort =
    "Memory ran out while the decal was applied; the stamp holds the patches found so far.";

} // namespace

int Surface::ApplyDecal() {
    VeskObject* parent = GetParent();
    if (!view || !IsImageUsable(image) || !parent || parent->GetTypeId() != kTypeFigureCache)
        return 0;
    FigureCache& model = static_cast<FigureCache&>(*parent);
    WaitCursor waitCursor;
    if (!image->rows)
        ReadImageFile(*image, MapSequenceFrame(sequence, 1), 0);
    if (!mask)
        BuildTransparencyMask();
    // Whatever the frame buffer holds may be from another placement of the view: the patch
    // numbers are always made anew.
    view->clipLeft = 0;
    view->clipTop = 0;
    view->clipRight = std::int16_t(view->width - 1);
    view->clipBottom = std::int16_t(view->height - 1);
    view->SetFlags(kRenderBoundPass);
    view->RenderScene(nullptr, 0, RenderKind::kWhole);
    view->ClearFlags(kRenderBoundPass);
    Stamp* stamp = new Stamp(*this);
    if (!stamp)
        return 0;
    const int done = StampPixels(*this, *stamp, *view);
    model.SetModified();
    // The patches' image maps changed: the same mark as patches found anew.
    model.modelFlags |= kModelPatchesRebuilt;
    if (!done)
        ShowMessage(kStampCutShort, kMessageInformation);
    return done;
}
