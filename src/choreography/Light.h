// A light placed in a scene: a shortcut to its definition in the Objects folder, listed in its
// scene's light list, with the values the renderer reads when it lights a point: colour,
// intensity, where it is and where it points, and the fall-off, cone and shadow-map terms
// derived when the light is evaluated at a frame.
#pragma once

#include "choreography/LightCache.h"
#include "choreography/ListedShortcut.h"
#include "foundation/Vector.h"
#include "render/final/ShadowDepthMap.h"

#include <array>
#include <cstdint>

class Light : public ListedShortcut, public LightValues {
public:
    // The object factory's form: defaults, no definition until its section names one.
    Light();
    // A new light placed with `cache` as its definition (Place); null when memory runs out.
    static Light* LightFromCache(LightCache* cache, VeskObject* parent, bool select,
                                 bool registerIt);
    // Leaves the light list it is in.
    ~Light() override;

    int GetTypeId() const override { return 20; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 18; }
    int GetContextMenuId() const override;

    // ---- drawing in the views (LightDrawing.cpp)
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override;
    void AfterDraw() override;

    // ---- the property panel (LightPanel.cpp)
    // "Attributes" (1557), then the placed object's Translate, Scale and Rotate pages.
    const PropertyPageEntry* GetPropertyPages() const override;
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
    ShadowDepthMap shadowDepthMap;
    // Written by the renderer when it builds the shadow map.
    Matrix34 lightTransform = IdentityMatrix();
    std::uint16_t shadowMapSize = 256;
    // Where the light is and where it points, in the space of the points asked about; the
    // renderer writes them before each render.
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, -1};

protected:
    // The "LIGHTSHORTCUT" section.
    const Kind& GetKind() const override;
    void JoinList(Chor& scene) override;
    void TakeDefinitionValues() override;
    void TakeKeyedValue(int item, float value) override;
    // The colour's bytes and the cone, fall-off and shadow-map terms.
    void DeriveValues() override;
    // The spins and edits, enabled by the definition's type, and the colour's well.
    void InitAttributesPage(PropertyDialogHost& panel) override;
    void FillAttributesPage(PropertyDialogHost& panel) override;
};

// The light of a scene without lights: made on the first call, then set again on every call to
// a white sun of intensity 0.7 turned half about y. It is in no scene.
Light* GetDefaultLight();
