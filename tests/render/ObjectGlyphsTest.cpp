// Cameras, lights and null objects drawn in the views, shape by shape: the camera's glyph and
// its field of view by type, the frame outline of a view through it with the safe areas, the
// light glyphs by type, the null's axes by whether it is current, and what none of them draws.
#include "SceneTestSupport.h"

#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "foundation/Angles.h"
#include "render/TessellationContext.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// One value for each drawing call that GlyphRecordingList overrides.
enum class GlyphShape { WorldLine, Ellipse, FacingCircle, WindowLine, ShadedLine, Rect, Bone };

struct GlyphPrimitive {
    GlyphShape shape;
    std::uint32_t color; // 0xAARRGGBB; a shaded line's near end
    // The ends of a line in a and b; an ellipse has its centre in a and its two axes in b and c; a
    // facing circle has only its centre, in a.
    Vec3 a{0, 0, 0}, b{0, 0, 0}, c{0, 0, 0};
    float radius = 0;
    int rect[4] = {0, 0, 0, 0};
};

struct GlyphLog {
    int lists = 0;
    std::vector<GlyphPrimitive> primitives;
    // Copies the matches, so they survive the next DrawAlone, which clears the log they came from.
    std::vector<GlyphPrimitive> Of(GlyphShape shape) const {
        std::vector<GlyphPrimitive> found;
        for (const GlyphPrimitive& p : primitives)
            if (p.shape == shape)
                found.push_back(p);
        return found;
    }
};

// Records each shape with the arguments it was given: world shapes in the object's frame,
// window shapes in window coordinates.
class GlyphRecordingList : public RecordingDisplayList {
public:
    GlyphRecordingList(RenderInfo* view, GlyphLog& log) : RecordingDisplayList(view), log_(log) {
        ++log_.lists;
    }
    void DrawWorldLineColored(const Vec3& a, const Vec3& b, const GAObjectRef* color) override {
        Add({GlyphShape::WorldLine, PackedColorOf(color), a, b});
    }
    void DrawWorldEllipseColored(const Vec3& center, const Vec3& axisA, const Vec3& axisB,
                                 const GAObjectRef* color) override {
        Add({GlyphShape::Ellipse, PackedColorOf(color), center, axisA, axisB});
    }
    void DrawWorldSphereOutline(float x, float y, float z, float radius,
                                const GAObjectRef* color) override {
        GlyphPrimitive p{GlyphShape::FacingCircle, PackedColorOf(color), Vec3(x, y, z)};
        // Set apart from the braces above, which fill the fields in order and stop at a.
        p.radius = radius;
        Add(p);
    }
    void DrawLineColored(Vec3 a, Vec3 b, const GAObjectRef* color) override {
        Add({GlyphShape::WindowLine, PackedColorOf(color), a, b});
    }
    // Keeps both ends but only the first end's colour; the second colour is dropped.
    void DrawLineShaded(Vec3 a, const GAObjectRef* colorA, Vec3 b, const GAObjectRef*) override {
        Add({GlyphShape::ShadedLine, PackedColorOf(colorA), a, b});
    }
    void DrawRectColored(int left, int top, int right, int bottom, float,
                         const GAObjectRef* color) override {
        GlyphPrimitive p{GlyphShape::Rect, PackedColorOf(color)};
        p.rect[0] = left, p.rect[1] = top, p.rect[2] = right, p.rect[3] = bottom;
        Add(p);
    }
    // What the bone figure draws its joints with.
    void DrawFilledRect(int, int, int, int, float) override { Add({GlyphShape::Bone, 0}); }

private:
    void Add(const GlyphPrimitive& p) { log_.primitives.push_back(p); }
    GlyphLog& log_;
};

class GlyphDriver : public D3DGADriver {
public:
    GlyphDriver() : D3DGADriver(MakeSoftwareDisplay()) {}
    DisplayList* NewDisplayList(RenderInfo* view, int) override {
        return new GlyphRecordingList(view, log);
    }
    GlyphLog log;
};

// Both areas start switched off, so a test sees safe-area outlines only after it sets the flags.
class SafeAreaRenderHost : public TestRenderHost {
public:
    bool TVSafe() const override { return tvSafe; }
    bool TitleSafe() const override { return titleSafe; }
    bool tvSafe = false;
    bool titleSafe = false;
};

} // namespace

class ObjectGlyphs : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        // At this scale one unit covers one pixel and the origin falls on (100, 100), the centre
        // that the window coordinates below are measured from.
        SetUpParallelView(view_, 200, 1);
        view_.sceneRoot = scene_;
        driver_.ResetDefaults();
        driver_.Initialize();
        previous_ = GetApp().Driver;
        GetApp().Driver = &driver_;
    }
    void TearDown() override {
        // The old driver goes back while driver_ still exists; as a member, driver_ is destroyed
        // only after TearDown.
        GetApp().Driver = previous_;
        delete scene_;
        ModelFileTest::TearDown();
    }
    // Draws the object alone, placed at its rest, and answers what it drew.
    const GlyphLog& DrawAlone(Bone& object, RenderKind kind = RenderKind::kStill,
                              const Matrix34& placed = IdentityMatrix()) {
        // The returned reference is to this one log, so a second call replaces what an earlier
        // reference shows. Finish the checks on one drawing, or copy its shapes, before starting
        // the next.
        driver_.log = GlyphLog();
        // The matrix is set directly because the scene is not evaluated here.
        object.matrix5 = placed;
        TessellationContext context(view_);
        answer_ = object.Draw(context, 1, kind);
        // Follows each Draw, as in the spot test that calls Draw itself.
        object.AfterDraw();
        return driver_.log;
    }
    Camera* PlaceCamera(int type) {
        auto* definition = CameraCache::CameraCacheInParent("Camera1", folder_);
        definition->type = type;
        // Red is the low byte here, whereas the log has it high: 0x00FF8040 is recorded as
        // 0x4080FF.
        definition->SetColor(0x00FF8040);
        return Camera::CameraFromCache(definition, scene_, false, true);
    }
    Light* PlaceLight(int type, float width, float falloff) {
        auto* definition = LightCache::LightCacheInParent("Light1", folder_);
        definition->type = static_cast<std::uint8_t>(type);
        Light* light = Light::LightFromCache(definition, scene_, false, true);
        light->width = width;
        light->falloff = falloff;
        // Half-angles in degrees, measured from the axis: the outer cone's circle is checked with
        // the sine and cosine of 30.
        light->coneAngle = 30;
        light->innerConeAngle = 15;
        return light;
    }
    // Looks for a line with these ends in this order; the same line drawn from b to a does not
    // match. The tolerance grows with distance from the origin: about 0.72 for a corner at (320,
    // 240, 600), whose length is 721, and far more for the ends at 100000000, where floats are
    // coarse.
    static bool HasWorldLine(const GlyphLog& log, const Vec3& a, const Vec3& b) {
        for (const GlyphPrimitive& p : log.Of(GlyphShape::WorldLine))
            if ((p.a - a).Length() <= 1e-3f * (1 + a.Length()) &&
                (p.b - b).Length() <= 1e-3f * (1 + b.Length()))
                return true;
        return false;
    }

    SafeAreaRenderHost host_;
    GlyphDriver driver_;
    GADriver* previous_ = nullptr;
    Chor* scene_ = nullptr;
    ModelRenderInfo view_;
    // Starts at -1 so that a 0 from Draw cannot be mistaken for no call at all.
    int answer_ = -1;
};

// The frame is 640 by 480 at a distance of 600. The cone's lines leave the eye through its
// corners, so at depth far they have spread to 320 / 600 of far sideways and 240 / 600 upwards.
TEST_F(ObjectGlyphs, TheDefaultCameraDrawsItsGlyphAndAPerspectiveConeThroughItsFrame) {
    Camera* camera = PlaceCamera(kCameraPerspective);
    const GlyphLog& log = DrawAlone(*camera);
    EXPECT_EQ(answer_, 0);
    // Body 12, lens 12, two reels; the frame at the focus, four endless lines from the eye.
    EXPECT_EQ(log.Of(GlyphShape::Ellipse).size(), 2u);
    EXPECT_EQ(log.Of(GlyphShape::WorldLine).size(), 12u + 12u + 4u + 4u);
    EXPECT_TRUE(HasWorldLine(log, Vec3(-320, -240, 600), Vec3(320, -240, 600)));
    EXPECT_TRUE(HasWorldLine(log, Vec3(320, 240, 600), Vec3(-320, 240, 600)));
    const float far = 100000000;
    EXPECT_TRUE(
        HasWorldLine(log, Vec3(0, 0, 0), Vec3(320 / 600.0f * far, 240 / 600.0f * far, far)));
    // Not current: the glyph halfway to the background; the frame in the bone's colour.
    const std::uint32_t halfway = ((90 + 10) / 2) << 16;
    // (90 + 10) / 2 = 50 in the red byte, which is 0x320000.
    EXPECT_EQ(log.Of(GlyphShape::Ellipse)[0].color & 0xFFFFFF, static_cast<std::uint32_t>(halfway));
    // The last world line belongs to the field of view, which is drawn after the glyph, so it
    // carries the camera's own colour.
    EXPECT_EQ(log.Of(GlyphShape::WorldLine).back().color & 0xFFFFFF, 0x4080FFu);
    // Drawing leaves the view's transform pointing at the camera's matrix, not at a copy of it.
    EXPECT_EQ(view_.viewTransform, &camera->matrix5);
}

// The game camera spreads in height only: x stays at 320 while y grows from 0 to 240 / 600 of far.
// The orthogonal camera spreads in neither direction, so its lines run parallel from the frame's
// corners.
TEST_F(ObjectGlyphs, GameAndOrthogonalConesAndCamerasWithoutAFrame) {
    const float far = 100000000;
    Camera* game = PlaceCamera(kCameraGame);
    const GlyphLog& gameLog = DrawAlone(*game);
    EXPECT_TRUE(HasWorldLine(gameLog, Vec3(320, 0, 0), Vec3(320, 240 / 600.0f * far, far)));
    EXPECT_TRUE(HasWorldLine(gameLog, Vec3(-320, 0, 0), Vec3(320, 0, 0)));

    // The game camera's checks are done by now, because the next DrawAlone overwrites the log that
    // gameLog refers to.
    Camera* orthogonal = PlaceCamera(kCameraOrthogonal);
    const GlyphLog& orthogonalLog = DrawAlone(*orthogonal);
    EXPECT_TRUE(HasWorldLine(orthogonalLog, Vec3(-320, 240, 0), Vec3(-320, 240, far)));
    EXPECT_TRUE(HasWorldLine(orthogonalLog, Vec3(-320, -240, 0), Vec3(320, -240, 0)));

    // Values that give no frame draw the glyph alone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A pair of camera settings from which no frame can be worked out: a zero, a NaN, or, in the
    // last pair, two finite values whose quotient 1e38 / 1e-40 overflows a float.
    struct NoFrame {
        float focalLength, focusDistance;
    };
    for (const NoFrame values : {NoFrame{0, 600}, NoFrame{50, 0}, NoFrame{nan, 600},
                                 NoFrame{50, nan}, NoFrame{1e-40f, 1e38f}}) {
        Camera* camera = PlaceCamera(kCameraPerspective);
        camera->focalLength = values.focalLength;
        camera->focusDistance = values.focusDistance;
        const GlyphLog& log = DrawAlone(*camera);
        // 12 lines for the body and 12 for the lens; the 4 of the frame and the 4 of the cone are
        // gone.
        EXPECT_EQ(log.Of(GlyphShape::WorldLine).size(), 24u) << values.focalLength;
    }
}

TEST_F(ObjectGlyphs, AViewThroughTheCameraOutlinesItsFrameAndBothSafeAreas) {
    Camera* camera = PlaceCamera(kCameraPerspective);
    // Makes the view look through this camera, which replaces its glyph and cone with window
    // rectangles.
    view_.camera = camera;
    host_.tvSafe = host_.titleSafe = true;
    const GlyphLog& log = DrawAlone(*camera);
    EXPECT_TRUE(log.Of(GlyphShape::WorldLine).empty());
    EXPECT_TRUE(log.Of(GlyphShape::Ellipse).empty());
    const std::vector<GlyphPrimitive> rects = log.Of(GlyphShape::Rect);
    ASSERT_EQ(rects.size(), 3u);
    // The frame comes first: 100 - 320 = -220 to 100 + 320 = 420 across, and 100 - 240 = -140 to
    // 340 down. It reaches past the 200-pixel view and is not clipped. The two safe areas nest
    // inside it about the same centre, as each pair of opposite edges adds up to 200.
    const int expected[3][4] = {
        {-220, -140, 420, 340}, {-164, -104, 364, 304}, {-133, -81, 333, 281}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rects[i].rect[k], expected[i][k]) << i << " " << k;
}

TEST_F(ObjectGlyphs, NothingInAFinalRenderAndNoCameraInBonesModeUnlessAsked) {
    Camera* camera = PlaceCamera(kCameraPerspective);
    Light* light = PlaceLight(kLightBulb, 10, 100);
    NullObject* null = NullObject::NullObjectFromCache(
        NullObjectCache::NullObjectCacheInParent("Null1", folder_), scene_, true);
    view_.SetFlags(kRenderFinal);
    // The casts give the list one element type, which a braced list of three different pointer
    // types would lack. No display list may even be requested, which is stricter than requesting
    // one and leaving it empty.
    for (Bone* object :
         {static_cast<Bone*>(camera), static_cast<Bone*>(light), static_cast<Bone*>(null)})
        EXPECT_EQ(DrawAlone(*object).lists, 0);
    // Cleared so that the bones-mode checks below are not passed by the final-render rule.
    view_.ClearFlags(kRenderFinal);

    view_.viewMode.SetMode(kViewModeBones);
    EXPECT_EQ(DrawAlone(*camera, RenderKind::kStill).lists, 0);
    // In bones mode the kind of drawing decides for a camera: kMoving shows it and kStill does
    // not. The light below is drawn even for kStill.
    EXPECT_EQ(DrawAlone(*camera, RenderKind::kMoving).lists, 1);
    EXPECT_EQ(DrawAlone(*light, RenderKind::kStill).lists, 1);
}

TEST_F(ObjectGlyphs, ABulbDrawsItsSizeAndFallOffCirclesWithEightRays) {
    Light* bulb = PlaceLight(kLightBulb, 10, 100);
    const GlyphLog& log = DrawAlone(*bulb);
    const std::vector<GlyphPrimitive> circles = log.Of(GlyphShape::FacingCircle);
    ASSERT_EQ(circles.size(), 2u);
    // Half the width of 10 gives the bulb's radius of 5; the fall-off of 100 is added to it, not
    // measured from the centre, hence 105.
    EXPECT_FLOAT_EQ(circles[0].radius, 5);
    EXPECT_FLOAT_EQ(circles[1].radius, 105);
    const std::vector<GlyphPrimitive> rays = log.Of(GlyphShape::WindowLine);
    ASSERT_EQ(rays.size(), 8u);
    for (const GlyphPrimitive& ray : rays) {
        // Each ray runs inwards, from 7 pixels off the centre to the bulb's edge at 5.
        EXPECT_NEAR(std::hypot(ray.a.x - 100, ray.a.y - 100), 7, 1e-3f);
        EXPECT_NEAR(std::hypot(ray.b.x - 100, ray.b.y - 100), 5, 1e-3f);
        EXPECT_EQ(ray.color & 0xFFFFFF, 0xC0C0C0u);
    }
}

TEST_F(ObjectGlyphs, ASpotShowsItsConeSidesASunItsRaysAndNeitherBehindTheEye) {
    Light* spot = PlaceLight(kLightKlieg, 10, 100);
    // Turned to shine across the view, to the right: its sides show.
    const Matrix34 across(Vec4(0, 0, 1, 0), Vec4(0, 1, 0, 0), Vec4(-1, 0, 0, 0));
    // The matrix takes the light's z axis to the scene's x axis, so the beam runs left to right
    // and its cone is seen from the side.
    const GlyphLog& spotLog = DrawAlone(*spot, RenderKind::kStill, across);
    // Housing 12, doors 6; the lens, the outer and the inner cone circles; two sides.
    EXPECT_EQ(spotLog.Of(GlyphShape::WorldLine).size(), 18u);
    ASSERT_EQ(spotLog.Of(GlyphShape::Ellipse).size(), 3u);
    // The ellipses come in the order lens, outer cone, inner cone, so index 1 is the outer one.
    const GlyphPrimitive outer = spotLog.Of(GlyphShape::Ellipse)[1];
    // The outer circle lies 100 from the lens along the cone's slant: cos 30 x 100 = 86.6 down the
    // axis, with a radius of sin 30 x 100 = 50 plus the lens's own 5, so 55.
    EXPECT_NEAR(outer.a.z, std::cos(30 * kRadiansPerDegreeRounded) * 100, 1e-3f);
    EXPECT_NEAR(outer.b.x, std::sin(30 * kRadiansPerDegreeRounded) * 100 + 5, 1e-3f);
    const std::vector<GlyphPrimitive> sides = spotLog.Of(GlyphShape::ShadedLine);
    ASSERT_EQ(sides.size(), 2u);
    // From the lens's edges (5 across the axis) towards the far circle, away from each other.
    EXPECT_NEAR(sides[0].a.x, 100, 1e-3f);
    // The absolute value lets either side come first, above or below the axis.
    EXPECT_NEAR(std::fabs(sides[0].a.y - 100), 5, 1e-3f);
    // The far circle is about 86.6 pixels to the right of the lens, near x = 187, so 150 is a
    // loose bound on the direction and length.
    EXPECT_GT(sides[0].b.x, 150);
    EXPECT_GT(std::fabs(sides[0].b.y - sides[1].b.y), 10);
    EXPECT_EQ(sides[0].color & 0xFFFFFF, 0xC0C0C0u);

    Light* sun = PlaceLight(kLightSun, 10, 100);
    const GlyphLog& sunLog = DrawAlone(*sun);
    EXPECT_EQ(sunLog.Of(GlyphShape::WorldLine).size(), 8u);
    // The sun's lines run parallel to its z axis: both ends share the same x and y.
    EXPECT_TRUE(HasWorldLine(sunLog, Vec3(2.5f, 2.5f, 0), Vec3(2.5f, 2.5f, 10)));

    // In a perspective view, a spot at the eye draws nothing and leaves its own matrix current.
    view_.focalFactor = -1;
    // These steps repeat DrawAlone by hand, so the log must be cleared here or the sun's list
    // would still be counted.
    driver_.log = GlyphLog();
    spot->matrix5 = Matrix34(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 10));
    // Built after focalFactor changes, so the draw starts with the perspective setting in place.
    TessellationContext context(view_);
    // The answer is the same 0 a camera gives when it does draw, so only the list count below
    // shows that nothing was drawn.
    EXPECT_EQ(spot->Draw(context, 1, RenderKind::kStill), 0);
    spot->AfterDraw();
    EXPECT_EQ(driver_.log.lists, 0);
    EXPECT_EQ(view_.viewTransform, &spot->matrix5);

    // Keyed values that are no number draw no shape.
    spot->width = std::numeric_limits<float>::quiet_NaN();
    // Back to the parallel view, and DrawAlone puts the light back at the origin, so the NaN width
    // alone accounts for the empty log.
    view_.focalFactor = 0;
    EXPECT_TRUE(DrawAlone(*spot).primitives.empty());
}

TEST_F(ObjectGlyphs, ANullsAxesAreHalfwayToTheBackgroundUntilItIsCurrent) {
    NullObject* null = NullObject::NullObjectFromCache(
        NullObjectCache::NullObjectCacheInParent("Null1", folder_), scene_, true);
    view_.viewMode.SetMode(kViewModeSkeletal);
    const GlyphLog& plain = DrawAlone(*null);
    std::vector<GlyphPrimitive> lines = plain.Of(GlyphShape::WorldLine);
    // Three axes, each drawn as two lines that meet at the origin: one from -10 to 0 and one from
    // 0 to 10.
    ASSERT_EQ(lines.size(), 6u);
    // Objects is 90, X-Axis 50 and the background 10 (red) in the test's scheme.
    EXPECT_EQ(lines[0].color & 0xFFFFFF, 50u << 16);
    EXPECT_EQ(lines[1].color & 0xFFFFFF, 30u << 16);
    EXPECT_TRUE(HasWorldLine(plain, Vec3(0, 0, 0), Vec3(0, 0, 10)));
    EXPECT_TRUE(HasWorldLine(plain, Vec3(0, -10, 0), Vec3(0, 0, 0)));
    EXPECT_TRUE(plain.Of(GlyphShape::Bone).empty());

    null->scriptFlags |= kScriptCurrent;
    // This draw replaces the contents that plain refers to, so the checks on the first drawing had
    // to come before it.
    const GlyphLog& current = DrawAlone(*null);
    lines = current.Of(GlyphShape::WorldLine);
    ASSERT_EQ(lines.size(), 6u);
    // Once current, the null uses both colours unblended, 90 and 50.
    EXPECT_EQ(lines[0].color & 0xFFFFFF, 90u << 16);
    EXPECT_EQ(lines[1].color & 0xFFFFFF, 50u << 16);
    // In skeletal mode the bone figure appears only with the current flag; the same null drew none
    // above.
    EXPECT_FALSE(current.Of(GlyphShape::Bone).empty());
}
