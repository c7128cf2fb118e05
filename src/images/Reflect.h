// An environment map: a model's projection map, an image projected onto the whole model by a
// planar, cylindrical or spherical projection. Saved inside the model's file as a
// PROJECTIONMAP section.
#pragma once

#include "foundation/VeskObject.h"
#include "images/ImageSequence.h"
#include "model/TypeCodes.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>

class ImageBuffer;

// Bits of Reflect::projectionFlags; neither of the first two: planar.
constexpr std::uint8_t kProjectCylindrical = 0x1;
constexpr std::uint8_t kProjectSpherical = 0x2;
constexpr std::uint8_t kProjectScreen = 0x4;

class Reflect : public VeskObject {
public:
    Reflect() = default;
    // Leaves its model's list of projection maps.
    ~Reflect() override;

    int GetTypeId() const override { return kTypeReflect; }
    int GetPropertyTitleId() const override { return kStringEnvironmentMapProperties; }
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return 6; }
    int GetContextMenuId() const override { return 171; }
    int GetDefaultCommand() const override { return kCommandEdit; }
    // Opens the image in the program the desktop opens its type with.
    CVeskDoc* OpenDocument() override;
    bool Save(VeskStream& stream) override;
    // ---- the General and Sequence pages (ImageMapPanel.cpp)
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // Acts on the General page's controls and reports each as not handled (0). Browse renames
    // the map only: its image is read again when the map is next read from its file.
    int HandleCommand(int id, int notificationCode) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // What the image does to the surface (Surface.h names the kinds; 8 is Fractal here).
    std::uint8_t mapType = 0;
    std::uint8_t projectionFlags = 0;
    // Repeats of the image along s and t; not stored.
    std::int16_t repeatS = 0;
    std::int16_t repeatT = 0;
    // The link of the model's list of projection maps, which the model keeps in child order.
    Reflect* nextProjectionMap = nullptr;
    // Shared through the image list; not owned.
    ImageBuffer* image = nullptr;
    float value = 0;
    ImageSequence sequence;
};

// The model's "Import Environment Map" command after the file was chosen: a new planar map of
// the image appended to the model's children and selected in the tree; null, with nothing
// changed, when the image cannot be loaded.
Reflect* AddReflectionImage(VeskObject& model, const String& path);
