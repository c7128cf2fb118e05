// Decals: the DECAL section, the transparency mask, the entries' image scale, the chains of
// copies that the model's clipboard keeps, and the "Import Decal" command.
#include "images/Surface.h"

#include "foundation/MemoryStream.h"
#include "images/BitPlanes.h"
#include "images/BitmapViews.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageSettings.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "platform/WaitCursor.h"
#include "platform/ids/ObjectCommandIds.h"

#include "foundation/KeywordIds.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/StringIds.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using ViewRequest = WorkspaceHost::ViewRequest;

constexpr std::int32_t kHeaderEndDecal = 501;
constexpr std::int32_t kLabelSeeThru = 502;

// GetPropertyPageCount in the header answers a literal 3, so a page added or removed here has to
// change that number too.
constexpr PropertyPageEntry kDecalPages[] = {
    {kStringGeneral, 205, 0}, {kStringPosition, 1547, 0}, {kStringSequence, 203, 0}};

// The model whose patches hold the decal's entries: its parent, when the decal is one of the
// parent's children and the parent is a model.
FigureCache* ModelHolding(const VeskObject& decal) {
    VeskObject* parent = decal.GetParent();
    // The IsLinked test tells a real child from a clipboard copy, which also names a model as its
    // parent. Callers take null to mean that no patches are involved.
    if (!parent || parent->GetTypeId() != kTypeFigureCache || !decal.IsLinked())
        return nullptr;
    return static_cast<FigureCache*>(parent);
}

// Only x and y are scaled; z is left as it is. When dividing, sx and sy must not be zero.
void ScaleEntries(SurfacePatchEntry* entries, float sx, float sy, bool multiply) {
    for (SurfacePatchEntry* entry = entries; entry; entry = entry->next) {
        for (Vec3& point : entry->mapping) {
            point.x = multiply ? point.x * sx : point.x / sx;
            point.y = multiply ? point.y * sy : point.y / sy;
        }
    }
}

} // namespace

Surface::Surface() = default;

Surface::~Surface() {
    // Detaching brings the entries back from the patches into the decals' lists. FreeEntries walks
    // only this decal's list, so without that step the patches would keep entries whose ownerMap
    // is gone.
    FigureCache* model = ModelHolding(*this);
    if (model)
        model->DetachSurfacesFromPatches();
    FreeEntries();
    if (model)
        model->AttachSurfacesToPatches(false);
    // The stamps go while this object is still a Surface, because ~Stamp finds its decal by type
    // id and walks its entries. The list is already empty by then, so no entry is freed twice.
    DeleteChain(GetFirstChild());
    // A clipboard copy names a model it is no child of; that model is not to hear of it.
    if (!model && GetParent() && !IsLinked())
        SetParent(nullptr);
}

const PropertyPageEntry* Surface::GetPropertyPages() const {
    return kDecalPages;
}

void Surface::Select() {
    WaitCursor waitCursor;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, ViewRequest::SelectInViews);
    // Only a view that shows the model holds the decal's handles and draws it: the active view
    // when it is one, else (another window is active) the first view of the model's window.
    const std::vector<RenderInfo*> showing = ViewContextsShowing(*this);
    RenderInfo* active = workspace.ActiveModelViewContext();
    if (std::find(showing.begin(), showing.end(), active) == showing.end())
        active = showing.empty() ? nullptr : showing.front();
    // With no view showing the model, the decal keeps whatever view it had and nothing is redrawn,
    // though SelectInViews has already been sent.
    if (!active)
        return;
    view = active;
    for (ViewRequest request : {ViewRequest::Present, ViewRequest::ResetDirtyRects,
                                ViewRequest::UpdateManipulators, ViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(*this, request);
}

void Surface::Deselect() {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, ViewRequest::ReleaseInViews);
    DeleteDisplayBitmap();
    // From here until the mask is built again, IsMaskTransparent answers true for every pixel.
    mask.reset();
    if (view) {
        workspace.RequestViewsOfObject(*this, ViewRequest::Present);
        workspace.RequestViewsOfObject(*this, ViewRequest::RenderDirty);
    }
    view = nullptr;
}

int Surface::HandleCommand(int id, int notificationCode) {
    if (id == kCommandApplyDecal) {
        WaitCursor waitCursor;
        // The command counts as handled even when ApplyDecal answers 0.
        ApplyDecal();
        return 1;
    }
    if (HandleGeneralPage(id, notificationCode))
        return 1;
    return Bitmap::HandleCommand(id, notificationCode);
}

int Surface::AcceptsDrop(VeskObject* dragged, VeskObject*) {
    return dragged && dragged->GetTypeId() == kTypeStamp ? 1 : 0;
}

// Frees only the decal's own list; entries placed on patches have to be detached first to be
// reached. The head moves on before each delete and ends null.
void Surface::FreeEntries() {
    while (SurfacePatchEntry* entry = entries) {
        entries = entry->next;
        delete entry;
    }
}

void Surface::ScaleEntriesToImage() {
    // An image without a size changes nothing, which also keeps zeros out of entryScale, by which
    // the entries are later divided.
    if (!IsImageUsable(image) || image->width == 0 || image->height == 0)
        return;
    // Going back to fractions first makes repeated calls harmless. For a 640 x 480 image, x = 0.5
    // becomes 320; a second call divides 320 by 640 and multiplies again, giving 320 instead of
    // 204800.
    ScaleEntriesToUnit();
    entryScale = Vec2(image->width, image->height);
    ScaleEntries(entries, entryScale.x, entryScale.y, true);
}

void Surface::ScaleEntriesToUnit() {
    ScaleEntries(entries, entryScale.x, entryScale.y, false);
    // Resetting the scale to 1 x 1 makes a second call divide by one.
    entryScale = Vec2(1.0f, 1.0f);
}

void Surface::TakeImage(ImageBuffer* newImage) {
    FigureCache* model = ModelHolding(*this);
    if (model)
        model->DetachSurfacesFromPatches();
    // Needed although ScaleEntriesToImage does the same: that returns early for an unusable image,
    // and the entries would then stay in the old image's pixels. Going from 640 to 320 pixels
    // wide, x = 320 becomes 0.5 and then 160.
    ScaleEntriesToUnit();
    image = newImage;
    ScaleEntriesToImage();
    // The mask was the old image's.
    mask.reset();
    if (model)
        model->AttachSurfacesToPatches(false);
}

CVeskDoc* Surface::OpenDocument() {
    OpenImageMapFile(*this);
    return nullptr;
}

bool Surface::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderDecal)).WriteLineEnd();
    // The name comes before the image settings because reading it loads the image, and ParseArg
    // can take settings only once there is one.
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName().ToReference()).WriteLineEnd();
    if (image)
        WriteImageSettings(*image, stream);
    stream.WriteLabel(Label(kLabelType)).WriteUChar(mapType).WriteLineEnd();
    stream.WriteLabel(Label(kLabelValue)).WriteFloat(value).WriteLineEnd();
    stream.WriteLabel(Label(kLabelSeeThru)).WriteBool(mapFlags & kSurfaceSeeThrough).WriteLineEnd();
    WriteSequenceLine(stream, sequence);
    WriteCornersLine(stream, cornerA, cornerB);
    // Files hold fractions, and Stamp::Save writes the points of this list as they stand, so they
    // are scaled down around the saving of the children and back up afterwards.
    ScaleEntriesToUnit();
    bool saved = VeskObject::Save(stream);
    ScaleEntriesToImage();
    stream.WriteHeader(Header(kHeaderEndDecal)).WriteLineEnd();
    return saved;
}

int Surface::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (image && ParseImageSettings(*image, line, id) == 0)
        return kParseTaken;
    switch (id) {
    case kLabelName: {
        String reference;
        line.ReadLine(reference);
        String path = MapImagePath(reference);
        SetName(path);
        int result = LoadImageMapFile(path, sequence, image);
        if (result == kParseTaken)
            TakeImageFoundElsewhere(*this, *image);
        return result;
    }
    case kLabelType:
        line.ReadUChar(mapType);
        return kParseTaken;
    case kLabelValue:
        line.ReadFloat(value);
        return kParseTaken;
    case kLabelSeeThru: {
        bool seeThrough = false;
        line.ReadBool(seeThrough);
        // Only the see-through bit changes; kSurfaceAttached keeps its state.
        mapFlags = seeThrough ? mapFlags | kSurfaceSeeThrough : mapFlags & ~kSurfaceSeeThrough;
        return kParseTaken;
    }
    case kLabelImageSequence:
        ReadSequenceLine(line, sequence);
        return kParseTaken;
    case kLabelPosition:
        ReadCornersLine(line, cornerA, cornerB);
        return kParseTaken;
    case kHeaderEndDecal:
        // The stamps inside the section have by now put their entries, still fractions, into the
        // list, so this is the point where they can all become pixels.
        ScaleEntriesToImage();
        return kParseEnd;
    default:
        // Any answer of the base class other than kParseTaken, an end included, becomes
        // kParseNotTaken.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

int Surface::BuildTransparencyMask() {
    // The old mask goes first, so that every failure below leaves none.
    mask.reset();
    if (!image || !image->rows || !IsImageComplete(image))
        return 0;
    auto planes = std::make_unique<BitPlanes>();
    if (!planes->Allocate(image->width, image->height, 1))
        return 0;
    PixelView pixels = image->View();
    for (int y = 0; y < pixels.height; ++y) {
        std::uint8_t* row = planes->planes[0] + std::size_t(planes->rowBytes) * y;
        for (int x = 0; x < pixels.width; ++x) {
            // Bits are only ever set, so the plane has to start out zeroed. The leftmost pixel is
            // the highest bit: x = 10 sets 0x20 in byte 1.
            if (pixels.IsBackground(pixels.GetPixel(x, y)))
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    }
    mask = std::move(planes);
    return 1;
}

bool Surface::IsMaskTransparent(int x, int y) const {
    // The bounds are the image's, not the mask's, so the mask must be dropped whenever the image
    // changes, as TakeImage does.
    if (!mask || !image || x < 0 || y < 0 || x >= image->width || y >= image->height)
        return true;
    return mask->GetPixel(x, y) != 0;
}

Surface* AddDecalImage(VeskObject& model, const String& path) {
    std::unique_ptr<Surface> made = NewImportedMap<Surface>(path);
    if (!made)
        return nullptr;
    Surface* decal = made.release();
    decal->mapType = kMapColor;
    decal->value = 1.0f;
    ImportCorners(decal->image->width, decal->image->height, decal->cornerA, decal->cornerB);
    decal->sequence.end = decal->image->frameCount;
    // Stamps made from now on place their entries in the image's pixels.
    decal->ScaleEntriesToImage();
    // Appending tells the model, which records its first decal.
    model.AppendChild(decal);
    decal->AddToProjectTree(true);
    return decal;
}

Surface* CopyDecal(const Surface& from, bool& complete) {
    complete = false;
    Surface* copy = new Surface;
    if (!copy)
        return nullptr;
    copy->SetName(from.GetName());
    copy->ClearFlags(~0u);
    copy->SetFlags(from.GetFlags());
    copy->image = from.image;
    copy->sequence = from.sequence;
    copy->cornerA = from.cornerA;
    copy->cornerB = from.cornerB;
    copy->mapType = from.mapType;
    copy->value = from.value;
    // The entries are copied in their present units, so the scale that describes them has to come
    // along.
    copy->entryScale = from.entryScale;
    // kSurfaceAttached is not taken over, as the copy's entries lie on no patch.
    copy->mapFlags =
        std::uint8_t((copy->mapFlags & ~kSurfaceSeeThrough) | (from.mapFlags & kSurfaceSeeThrough));
    copy->shownFlags = from.shownFlags;
    SurfacePatchEntry** entryTail = &copy->entries;
    for (const SurfacePatchEntry* entry = from.entries; entry; entry = entry->next) {
        SurfacePatchEntry* entryCopy = new SurfacePatchEntry(*entry);
        if (!entryCopy)
            return copy;
        // The copied link still points into the source's list; left in place, freeing the copy
        // would free the source's entries.
        entryCopy->next = nullptr;
        entryCopy->ownerMap = copy;
        *entryTail = entryCopy;
        entryTail = &entryCopy->next;
    }
    complete = true;
    return copy;
}

void CopySurfaceList(VeskObject* source, Surface*& destination) {
    destination = nullptr;
    std::vector<std::pair<Surface*, VeskObject*>> copies;
    bool complete = true;
    // An incomplete copy is still added to the chain and then ends the loop.
    for (VeskObject* object = source; object && complete; object = object->GetNextSibling()) {
        if (object->GetTypeId() != kTypeSurface)
            continue;
        Surface* copy = CopyDecal(static_cast<const Surface&>(*object), complete);
        if (!copy)
            break;
        copies.emplace_back(copy, object->GetParent());
    }
    // Linked while they name no parent, so that no model hears of a child it does not have.
    for (std::size_t i = 1; i < copies.size(); ++i)
        copies[i - 1].first->SetNextSibling(copies[i].first);
    for (auto& [copy, parent] : copies)
        copy->SetParent(parent);
    if (!copies.empty())
        destination = copies.front().first;
}

void FreeSurfaceList(Surface*& head) {
    while (Surface* decal = head) {
        // The cast relies on the chain holding nothing but decals, as CopySurfaceList builds it.
        // The next link is read before its decal is deleted.
        head = static_cast<Surface*>(decal->GetNextSibling());
        decal->FreeEntries();
        delete decal;
    }
    head = nullptr;
}
