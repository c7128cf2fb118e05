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
constexpr const char* kImageUnreadable =
    "The decal's image [%1] cannot be read: nothing was applied.";
constexpr const char* kOutOfMemory =
    "Memory ran out while the decal was applied: nothing was applied.";
constexpr const char* kNoPatchHit =
    "No patch lies under the decal in its view: nothing was applied.";

} // namespace

int Surface::ApplyDecal() {
    VeskObject* parent = GetParent();
    if (!view || !parent || parent->GetTypeId() != kTypeFigureCache)
        return 0;
    FigureCache& model = static_cast<FigureCache&>(*parent);
    WaitCursor waitCursor;
    // An image found missing or damaged at load is not asked for again: the user has been told.
    if (image && !image->rows && IsImageUsable(image))
        ReadImageFile(*image, MapSequenceFrame(sequence, 1), 0);
    // Without its pixels the decal would stamp nothing and say nothing: the user is told.
    if (!IsImageUsable(image) || !image->rows) {
        ShowMessage(FormatString1(String(kImageUnreadable), GetName()), kMessageExclamation);
        return 0;
    }
    // The new stamp's entries are made in the pixels of the image as read now; entries made in
    // another size of it (before it went missing, or before its file changed) move into these,
    // as a save divides all of them by one size; the mask made from that size goes with them.
    if (entryScale.x != float(image->width) || entryScale.y != float(image->height))
        TakeImage(image);
    if (!mask && !BuildTransparencyMask() && mapType != kMapCookieCut) {
        ShowMessage(kOutOfMemory, kMessageExclamation);
        return 0;
    }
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
    // A stamp of no patch would be an empty record in the tree and the file.
    if (stamp->CountEntries() == 0) {
        delete stamp;
        ShowMessage(done ? kNoPatchHit : kOutOfMemory, kMessageInformation);
        return 0;
    }
    model.SetModified();
    // The patches' image maps changed: the same mark as patches found anew.
    model.modelFlags |= kModelPatchesRebuilt;
    if (!done)
        ShowMessage(kStampCutShort, kMessageInformation);
    return done;
}
