// What the ray-shading tests share: a final-render context whose shadow and reflection
// options the test sets, and a sun lighting a point through a tessellation context.
#pragma once

#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "render/RenderInfo.h"
#include "render/RenderObject.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"

#include <gtest/gtest.h>

class ShadingView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    bool ShowShadows() const override { return shadows; }
    bool ShowReflections() const override { return reflections; }

    bool shadows = false;
    bool reflections = false;
};

// A white sun of intensity 1 along `direction`, in no scene.
struct TestSun {
    explicit TestSun(const Vec3& towardsPoints) {
        cache.type = kLightSun;
        light.cache = &cache;
        light.intensity = 1;
        light.color[0] = light.color[1] = light.color[2] = 1;
        light.direction = towardsPoints;
        light.direction.Normalize();
    }
    LightCache cache;
    Light light;
};

inline void SetColor(float target[3], const Vec3& color) {
    target[0] = color.x;
    target[1] = color.y;
    target[2] = color.z;
}

inline void ExpectColorNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
