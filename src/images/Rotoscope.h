// A rotoscope: a reference image drawn behind the geometry, in the views of one fixed view
// angle of its owner's documents, or filling a camera's frame when its owner is a camera.
// Saved inside the owner's file as a ROTOSCOPE section.
#pragma once

#include "images/Bitmap.h"
#include "model/TypeCodes.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>

// Bits of Rotoscope::rotoscopeFlags.
constexpr std::uint32_t kRotoscopeVisible = 0x1;
constexpr std::uint32_t kRotoscopePickable = 0x2;
constexpr std::uint32_t kRotoscopeFrontProjection = 0x4;

// The type code of a camera, whose rotoscope fills its frame.
constexpr int kTypeCameraOwner = 19;

// Window pixels; kept in int so that no view size wraps them.
struct ScreenRect {
    int width = 0, height = 0, left = 0, top = 0;
};

// What a camera's rotoscope needs of the camera.
struct CameraLens {
    float focalLength = 0;
    float focusDistance = 0;
};
// Answers the lens of a camera owner; installed by the scene code, which knows the cameras.
using CameraLensQuery = bool (*)(const VeskObject& camera, CameraLens& lens);
// Null removes it; without one, no owner counts as a camera. Answers the one it replaces.
CameraLensQuery InstallCameraLensQuery(CameraLensQuery query);
// True, with the lens, when the owner is a camera.
bool GetCameraLens(const VeskObject& owner, CameraLens& lens);

class Rotoscope : public Bitmap {
public:
    Rotoscope() = default;

    int GetTypeId() const override { return kTypeRotoscope; }
    int GetPropertyTitleId() const override { return kStringRotoscopeProperties; }
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 3; }
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return 7; }
    int GetContextMenuId() const override { return 172; }
    int GetDefaultCommand() const override { return kCommandEdit; }
    // Opens the image in the program the desktop opens its type with.
    CVeskDoc* OpenDocument() override;
    bool Save(VeskStream& stream) override;
    // ---- the General, Position and Sequence pages (ImageMapPanel.cpp)
    void InitPropertyPage(int dialogId) override;
    // A camera's rotoscope shows "Front Projection Map" in place of the view list and Pickable.
    void FillPropertyPanel(int dialogId) override;
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // Acts on the General page's controls and reports each as not handled (0); the Position
    // page's edits go to the placed image's handler.
    int HandleCommand(int id, int notificationCode) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // Redrawn in the views, which then pick it out for the bitmap manipulator.
    void Select() override;
    void Deselect() override;

    // Drawing in views (render/interactive/ImageMapDrawing.cpp). The views of its kind render
    // the scene without it and keep that as their clean copy; it is then drawn behind what they
    // show, so that it can move without the scene being rendered again.
    void Update() override;
    bool IsShownIn(const RenderInfo* view) const override;
    void Refresh(RenderInfo* view) override;

    // The rectangle for the view: a camera's 4:3 frame, or the projected corners in a view of
    // the rotoscope's kind; left empty otherwise. False when there is none.
    bool ComputeScreenRect(const RenderInfo& view);
    // The keyed blit of the display bitmap into the view's render buffer.
    void DrawInView(RenderInfo& view);

    // 0 "Front", 1 "Back", 2 "Left", 3 "Right", 4 "Top", 5 "Bottom".
    std::int16_t viewKind = 0;
    ScreenRect screenRect;
    std::uint32_t rotoscopeFlags = kRotoscopeVisible | kRotoscopePickable;
};

// The "Import Rotoscope" command after the file was chosen: a new rotoscope of the image among
// the owner's children next to those of its kind, selected in the tree; null, with nothing
// changed, when the image cannot be loaded.
Rotoscope* AddRotoscopeImage(VeskObject& owner, const String& path);
