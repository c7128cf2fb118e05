// A decal: an image placed over a model view and applied onto the patches under it. Its
// entries place each patch's outline in the image; its stamps (one per application) are its
// children. Saved inside the model's file as a DECAL section.
#pragma once

#include "images/BitPlanes.h"
#include "images/Bitmap.h"
#include "model/TypeCodes.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>
#include <memory>

struct SurfacePatchEntry;

// Kinds of image map (Surface::mapType, Reflect::mapType): positions in the page's type list.
constexpr std::uint8_t kMapColor = 0;
constexpr std::uint8_t kMapCookieCut = 7;
constexpr std::uint8_t kMapDisplacement = 8;
constexpr std::uint8_t kMapFractal = 9;

// Bits of Surface::mapFlags.
constexpr std::uint8_t kSurfaceSeeThrough = 0x1;
// At least one entry of the map found its patch when the entries were last placed.
constexpr std::uint8_t kSurfaceAttached = 0x2;

class Surface : public Bitmap {
public:
    Surface();
    // A decal in its model's children gives its entries back from the patches, frees them and
    // puts the other decals' entries back; then its stamps go. A copy outside the model's
    // children touches nothing of the model.
    ~Surface() override;

    int GetTypeId() const override { return kTypeSurface; }
    int GetPropertyTitleId() const override { return kStringDecalProperties; }
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 3; }
    // Placed in the active model view, when there is one, and drawn over it.
    void Select() override;
    // Lets go of the view: the display bitmap and the mask go with it.
    void Deselect() override;
    // "Apply" stamps the decal; the other commands are the property pages'.
    int HandleCommand(int id, int notificationCode) override;
    // ---- the General, Position and Sequence pages (ImageMapPanel.cpp)
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The thumbnail of the image, or a sunken frame without one.
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // "Apply" is greyed while the decal is placed in no view.
    void UpdateMenu(ContextMenu& menu) override;
    // The General page's controls; 0 for any other id. A Browse to a file that cannot be loaded
    // tells the user and keeps the name and image; a gamma that is not a number above 0 is not
    // stored.
    int HandleGeneralPage(int id, int notificationCode);
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    void Drop(VeskObject*, VeskObject*, int) override {}
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return 5; }
    int GetContextMenuId() const override { return 170; }
    int GetDefaultCommand() const override { return kCommandEdit; }
    // Opens the image in the program the desktop opens its type with.
    CVeskDoc* OpenDocument() override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // Drawing over the decal's view (render/interactive/ImageMapDrawing.cpp).
    void Update() override;
    bool IsShownIn(const RenderInfo* view) const override;
    void Refresh(RenderInfo* view) override;

    // The mask of the pixels equal to the image's background colour (1: transparent), built
    // from the pixels; 1, or 0 with no mask when the image has no pixels or memory ran out.
    int BuildTransparencyMask();
    // 1 when the mask marks the pixel transparent; reads outside the image are transparent.
    bool IsMaskTransparent(int x, int y) const;

    // "Apply" (render/interactive/DecalApply.cpp): the view's bound pass, then a new stamp
    // holding an entry for every patch that an opaque pixel of the decal covers. 1 when done; 0
    // without a view or a model, and, with the user told, when the image cannot be read or no
    // patch lies under the decal (no stamp is made then) or when memory ran out (the entries
    // made so far stay).
    int ApplyDecal();

    // The entries' x and y, fractions of the image's width and height as files hold them,
    // become its pixels; nothing when the image is missing, so that they are written back as
    // they were read. ScaleEntriesToUnit turns them back into fractions of the size they were
    // last scaled to, whatever became of the image since.
    void ScaleEntriesToImage();
    void ScaleEntriesToUnit();
    // Shows `newImage` from now on, the entries (on the patches too) moved into its pixels.
    void TakeImage(ImageBuffer* newImage);
    void FreeEntries();

    // What the image does to the surface; kMapDisplacement and kMapFractal among them.
    std::uint8_t mapType = kMapColor;
    std::uint8_t mapFlags = kSurfaceSeeThrough;
    // Bit 0: drawn over its view.
    std::uint32_t shownFlags = 1;
    // The strength of the effect.
    float value = 1.0f;
    // Owned list of the entries not placed on a patch.
    SurfacePatchEntry* entries = nullptr;
    // The image size whose pixels the entries' x and y are in; 1 x 1 while they are fractions.
    Vec2 entryScale{1.0f, 1.0f};
    // The render context of the model view the decal is placed and drawn in; not owned.
    RenderInfo* view = nullptr;
    std::unique_ptr<BitPlanes> mask;
};

// A copy of the decal's settings and of its entries (not placed on patches), in no list and
// naming no parent yet; null when memory ran out. `complete` is false when some entry could not
// be copied (the copy keeps those copied and frees them itself).
Surface* CopyDecal(const Surface& from, bool& complete);

// The model's "Import Decal" command after the file was chosen: a new decal of the image
// appended to the model's children and selected in the tree; null, with nothing changed, when
// the image cannot be loaded.
Surface* AddDecalImage(VeskObject& model, const String& path);

// Copies of the decals of the chain starting at `source` (decals linked through their siblings,
// other kinds passed over), with copies of their entries, linked through their sibling links;
// in no object's child list. A failed allocation ends the chain with the copies made so far.
void CopySurfaceList(VeskObject* source, Surface*& destination);
// Frees every decal of such a chain and empties the head.
void FreeSurfaceList(Surface*& head);
