// A camera placed in a scene: a shortcut to its definition in the Objects folder, listed in its
// scene's camera list, with the settings evaluated at the current frame (the definition's values,
// overridden by whatever its channel keys).
#pragma once

#include "choreography/ScriptObject.h"

#include <array>
#include <cstdint>

class CameraCache;

// Bit of Camera::cameraFlags: the view cone is drawn.
constexpr std::uint32_t kCameraConeVisible = 0x1;

class Camera : public ScriptObject {
public:
    // The object factory's form: defaults, no definition until its section names one.
    Camera();
    // A camera of `cache`, under `parent` when given (then at the head of its camera list and
    // named "Shortcut to <cache>", with " (n)" from 2 on when that is taken), registered with
    // the definition when asked. Null when memory runs out.
    static Camera* CameraFromCache(CameraCache* cache, VeskObject* parent, bool addToTree,
                                   bool registerIt);
    // Leaves the camera list it is in.
    ~Camera() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 19; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 17; }
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    // The "CAMERASHORTCUT" section; a camera inside another object's bones writes nothing.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;
    // A camera chor channel in the current choreography action, or a camera skeletal channel in
    // the current action's definition; null when it cannot be made.
    SkeletalChannel* CreateChannel(bool inChoreography) override;
    // The pose, then the definition's settings with the keyed items of the channel over them.
    void EvaluateChannels() override;

    // ---- drawing in the views (CameraDrawing.cpp)
    // The glyph into a display list of its own, which the walk runs and AfterDraw frees; nothing
    // in a final render or a shadow pass. 0, or 1 when the driver gave no list.
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override;
    void AfterDraw() override;

    // ---- the property panel (CameraPanel.cpp)
    // "Attributes" (1556), then the placed object's Translate, Scale and Rotate pages.
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The Attributes page's controls key the typed value at the frame bar's time (the channel
    // made when missing); "Import Rotoscope" (32948) fills the camera's frame with an image;
    // anything else is the placed object's.
    int HandleCommand(int id, int notificationCode) override;

    void SetDefaults();
    CameraCache* GetCameraCache() const;

    Camera* nextCamera = nullptr;
    // The scene whose camera list holds the camera, or null.
    Chor* listedIn = nullptr;
    float backgroundBlue = 0;
    float backgroundGreen = 0;
    float backgroundRed = 0;
    float focalLength = 50;
    float fogDistance = 0;
    float globalAmbiance = 0;
    float focusDistance = 600;
    float aperture = 0;
    // Red, green, blue and a fourth byte: the evaluated background the views clear to.
    std::array<std::uint8_t, 4> backgroundColor{};
    // The rotoscope image child, or null.
    VeskObject* rotoscope = nullptr;
    std::uint32_t cameraFlags = kCameraConeVisible;

private:
    DisplayList* glyphList = nullptr;
    // The definition a "ShortcutTo" named, taken at the section's end.
    String shortcutTo_;
};
