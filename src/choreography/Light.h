// A light placed in a scene: a shortcut to its definition in the Objects folder, listed in its
// scene's light list, with the values the renderer reads when it lights a point: colour,
// intensity, where it is and where it points, and the fall-off, cone and shadow-map terms
// derived when the light is evaluated at a frame.
#pragma once

#include "choreography/ScriptObject.h"
#include "foundation/Vector.h"
#include "render/final/ShadowDepthMap.h"

#include <array>
#include <cstdint>

class LightCache;

class Light : public ScriptObject {
public:
    // The object factory's form: defaults, no definition until its section names one.
    Light();
    // A light of `cache`, under `parent` when given (then at the head of its light list and
    // named "Shortcut to <cache>", with " (n)" from 2 on when that is taken), registered with
    // the definition when asked. Null when memory runs out.
    static Light* LightFromCache(LightCache* cache, VeskObject* parent, bool select,
                                 bool registerIt);
    // Leaves the light list it is in.
    ~Light() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 20; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 18; }
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    // The "LIGHTSHORTCUT" section; a light inside another object's bones writes nothing.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // A light chor channel in the current choreography action, or a light skeletal channel in
    // the current action's definition; null when it cannot be made.
    SkeletalChannel* CreateChannel(bool inChoreography) override;
    // The pose, then the definition's settings with the keyed items of the channel over them,
    // then the derived cone, fall-off and shadow-map terms.
    void EvaluateChannels() override;

    // ---- drawing in the views (LightDrawing.cpp)
    // The glyph into a display list of its own, which the walk runs and AfterDraw frees; nothing
    // in a final render or a shadow pass. 0, or 1 when the driver gave no list.
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override;
    void AfterDraw() override;

    // ---- the property panel (LightPanel.cpp)
    // "Attributes" (1557), then the placed object's Translate, Scale and Rotate pages.
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The Attributes page's colour and edits key the value at the frame bar's time (the channel
    // made when missing); anything else is the placed object's.
    int HandleCommand(int id, int notificationCode) override;

    // Grey (192), intensity 1, width 5, fall-off 500, cone 15, softness 0.5; shadow map 256
    // pixels, depth bias 3, shadow factor 0.8.
    void SetDefaults();
    // The definition; null for a light without one.
    LightCache* GetLightCache() const;

    // How much of the light reaches `point`; 0 when none. `direction` becomes the unit vector
    // from the light towards the point (a sun's own direction), `distance` the distance to it
    // (1e8 for a sun) and `falloff` the squared fall-off distance over the squared distance,
    // uncapped (1 for a sun). The answer never exceeds the intensity: a bulb or spot is dimmed
    // by the fall-off only beyond its fall-off distance, a spot also towards its cone's edge.
    // A light without a definition shines as a bulb.
    float GetLightVector(const Vec3& point, Vec3& direction, float& distance, float& falloff) const;

    // Blue, green, red.
    float color[3] = {192 / 255.0f, 192 / 255.0f, 192 / 255.0f};
    float intensity = 1;
    float width = 5;
    float falloff = 500;
    // Half-angle, degrees.
    float coneAngle = 15;
    float softness = 0.5f;
    float innerConeAngle = 0;
    // The cosine of the inner cone and its difference from the cone's cosine.
    float cosineDifference = 0;
    float innerCosine = 0;
    float coneCosine = 0;
    float shadowDepthBias = 3;
    float shadowFactor = 0.8f;
    float falloffSquared = 0;
    float shadowMapInnerExtent = 0;
    float shadowMapSoftExtent = 0;
    // Red, green, blue: the evaluated colour as bytes.
    std::array<std::uint8_t, 3> colorBytes{192, 192, 192};
    Light* nextLight = nullptr;
    // The scene whose light list holds the light, or null.
    Chor* listedIn = nullptr;
    ShadowDepthMap shadowDepthMap;
    // Written by the renderer when it builds the shadow map.
    Matrix34 lightTransform = IdentityMatrix();
    std::uint16_t shadowMapSize = 256;
    // Where the light is and where it points, in the space of the points asked about; the
    // renderer writes them before each render.
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, -1};

private:
    DisplayList* glyphList = nullptr;
    // The definition a "ShortcutTo" named, taken at the section's end.
    String shortcutTo_;
};

// The light of a scene without lights: made on the first call, then set again on every call to
// a white sun of intensity 0.7 turned half about y. It is in no scene.
Light* GetDefaultLight();
