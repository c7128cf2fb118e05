// A camera placed in a scene: a shortcut to its definition in the Objects folder, listed in its
// scene's camera list, with the settings evaluated at the current frame (the definition's values,
// overridden by whatever its channel keys).
#pragma once

#include "choreography/CameraCache.h"
#include "choreography/ListedShortcut.h"

#include <array>
#include <cstdint>

// Bit of Camera::cameraFlags: the view cone is drawn.
constexpr std::uint32_t kCameraConeVisible = 0x1;

class Camera : public ListedShortcut, public CameraValues {
public:
    // The object factory's form: defaults, no definition until its section names one.
    Camera();
    // A new camera placed with `cache` as its definition (Place); null when memory runs out.
    static Camera* CameraFromCache(CameraCache* cache, VeskObject* parent, bool addToTree,
                                   bool registerIt);
    // Leaves the camera list it is in.
    ~Camera() override;

    int GetTypeId() const override { return 19; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 17; }
    int GetContextMenuId() const override;
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // ---- drawing in the views (CameraDrawing.cpp)
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override;
    void AfterDraw() override;

    // ---- the property panel (CameraPanel.cpp)
    // "Attributes" (1556), then the placed object's Translate, Scale and Rotate pages.
    const PropertyPageEntry* GetPropertyPages() const override;
    // The Attributes page's controls key the typed value at the frame bar's time (the channel
    // made when missing); "Import Rotoscope" (32948) fills the camera's frame with an image;
    // anything else is the placed object's.
    int HandleCommand(int id, int notificationCode) override;

    void SetDefaults();
    CameraCache* GetCameraCache() const;

    Camera* nextCamera = nullptr;
    // Red, green, blue and a fourth byte: the evaluated background the views clear to.
    std::array<std::uint8_t, 4> backgroundColor{};
    // The rotoscope image child, or null.
    VeskObject* rotoscope = nullptr;
    std::uint32_t cameraFlags = kCameraConeVisible;

protected:
    // The "CAMERASHORTCUT" section, with the cone's line.
    const Kind& GetKind() const override;
    void JoinList(Chor& scene) override;
    void SaveOwnLines(VeskStream& stream) override;
    bool ParseOwnLine(VeskStream& values, std::int32_t id) override;
    void TakeDefinitionValues() override;
    void TakeKeyedValue(int item, float value) override;
    // The background's bytes.
    void DeriveValues() override;
    // The cone's box, the background's well and the five spins and edits.
    void InitAttributesPage(PropertyDialogHost& panel) override;
    void FillAttributesPage(PropertyDialogHost& panel) override;
};
