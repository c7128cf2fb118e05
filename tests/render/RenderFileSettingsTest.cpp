// The render-to-file settings: the profile section with its defaults, round trip and hostile
// values, the draw flags of the quality presets, the background answered, and the viewpoint
// taken over from a view.
#include "SceneTestSupport.h"

#include "app/SchemeItems.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "foundation/ProfileHelpers.h"
#include "platform/Profile.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Exercises the settings object for rendering to a file against an in-memory profile. Constructing
// the object reads this section and derives the draw flags from the panel's quality preset;
// destroying it writes the settings and the panel's values back. Tests therefore store entries
// before construction, and use inner scopes or clear the profile where the write at destruction
// matters. The later fixture adds a scene, gives the settings an output size and checks the scale,
// pan and camera taken over from a source view.
constexpr const char* kSection = "Render To File";

// A model view showing its grid.
class GridModelView : public ModelRenderInfo {
public:
    bool IsGridOn() const override { return true; }
    // An unusual spacing, so that finding it in the settings later shows it came from this view.
    float GetGridSpacing() const override { return 2.5f; }
};

class RenderFileSettings : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // Cleared both before and after each test, because settings objects write their section
        // when destroyed and the profile is shared.
        DefaultMemoryProfile().Clear();
    }
    void TearDown() override {
        DefaultMemoryProfile().Clear();
        ModelFileTest::TearDown();
    }
    static void Store(const char* entry, const char* text) {
        Profile().WriteText(kSection, entry, text);
    }
    static void Store(const char* entry, std::int32_t value) {
        Profile().WriteInteger(kSection, entry, value);
    }

    // Settings objects refer to this panel rather than copy it: ApplyQualityPreset sees later
    // changes to it. As a fixture member it outlives the settings declared in a test.
    RenderFilePanel panel_;
};

TEST_F(RenderFileSettings, AFreshProfileGivesTheDefaultsAndTheSectionIsWrittenWhole) {
    {
        // Scoped so that the object is destroyed, and the section written, before the entries are
        // counted.
        RenderFileInfo settings(panel_);
        EXPECT_EQ(settings.fileFormat, kRenderFileTarga);
        EXPECT_STREQ(settings.fileName.CStr(), "Untitled.tga");
        EXPECT_EQ(settings.width, 320);
        EXPECT_EQ(settings.height, 240);
        EXPECT_EQ(settings.aspect, 1.0f);
        EXPECT_EQ(settings.startFrame, 1);
        EXPECT_EQ(settings.endFrame, 30);
        EXPECT_EQ(settings.stepFrame, 1);
        EXPECT_EQ(settings.framesPerSecond, 30);
        EXPECT_EQ(settings.gammaCorrection, 1.0f);
        EXPECT_EQ(settings.Options(), kRenderFileAntiAlias | kRenderFileDither);
        EXPECT_EQ(settings.shutterAngle, 180u);
        EXPECT_EQ(settings.blurType, 0);
        EXPECT_EQ(settings.strobePasses, 0);
        EXPECT_EQ(settings.fieldType, 0);
        EXPECT_TRUE(settings.HasFlag(kRenderFinal));
        EXPECT_FALSE(settings.HasFlag(kRenderShaded | kRenderWireframe));
        EXPECT_TRUE(panel_.showRender);
        EXPECT_EQ(panel_.zoom, 1);
        EXPECT_EQ(panel_.resolutionPreset, 1);
        EXPECT_EQ(panel_.gammaPreset, 1);
        EXPECT_EQ(panel_.shutterPreset, 1);
        EXPECT_EQ(panel_.qualityPreset, 4);
    }
    int entries = 0;
    // Keys pair a section with an entry name; each comparison adds 0 or 1, so entries of other
    // sections are left out of the count.
    for (const auto& [key, value] : DefaultMemoryProfile().Entries())
        entries += key.first == kSection;
    EXPECT_EQ(entries, 28);
    // Numbers with a fraction are stored as text in their shortest form and switches as ON or OFF.
    // The optional keeps a missing entry distinct from a wrong one.
    EXPECT_EQ(Profile().ReadText(kSection, "Aspect"), std::optional<std::string>("1"));
    EXPECT_EQ(Profile().ReadText(kSection, "Dither"), std::optional<std::string>("ON"));
    EXPECT_EQ(Profile().ReadInteger(kSection, "Shutter"), std::optional<std::int32_t>(180));
}

TEST_F(RenderFileSettings, SavedSettingsComeBackAsTheyWere) {
    {
        RenderFileInfo settings(panel_);
        settings.SetOptions(kRenderFileBones | kRenderFileAlphaBuffer, true);
        // Dither is the telling bit here, being on by default; the control points are off in a
        // fresh profile too.
        settings.SetOptions(kRenderFileControlPoints | kRenderFileDither, false);
        settings.fileName = "/out/shot0000.tga";
        settings.fileFormat = kRenderFileMov;
        settings.startFrame = 7;
        settings.gammaCorrection = 2.2f;
        panel_.showRender = false;
        // Changed on the panel without applying it, so this object's draw flags stay as they are.
        // The stored number matters to the next object, which derives its flags from it.
        panel_.qualityPreset = 2;
    }
    // A separate panel, so that the values can only have come through the profile and not from the
    // first panel's memory.
    RenderFilePanel other;
    RenderFileInfo settings(other);
    EXPECT_TRUE(settings.ShowBones());
    EXPECT_FALSE(settings.ShowControlPoints());
    EXPECT_FALSE(settings.IsDithered());
    EXPECT_TRUE(settings.HasOption(kRenderFileAlphaBuffer));
    EXPECT_STREQ(settings.fileName.CStr(), "/out/shot0000.tga");
    EXPECT_EQ(settings.fileFormat, kRenderFileMov);
    EXPECT_EQ(settings.startFrame, 7);
    // Exact equality: the text in the profile must carry enough digits to give back the same
    // float.
    EXPECT_EQ(settings.gammaCorrection, 2.2f);
    EXPECT_FALSE(other.showRender);
    // Follows from the stored preset 2, applied while the object is constructed.
    EXPECT_TRUE(settings.HasFlag(kRenderShaded));
    EXPECT_FALSE(settings.HasFlag(kRenderFinal));
}

TEST_F(RenderFileSettings, EachQualityPresetGivesItsDrawFlags) {
    struct Case {
        int preset;
        bool shaded, wireframe, final;
    };
    // Presets 1 to 3 combine wireframe and shading, 4 is the final render alone and 0 sets none of
    // the three. Numbers outside that range, above or below, give wireframe together with final.
    const Case cases[] = {
        {0, false, false, false}, {1, false, true, false}, {2, true, false, false},
        {3, true, true, false},   {4, false, false, true}, {7, false, true, true},
        {-1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Stored before the construction below, which reads it. The object of the previous pass
        // has by then written its own preset, and this overwrites it.
        Store("Render Quality Preset", c.preset);
        RenderFileInfo settings(panel_);
        EXPECT_EQ(settings.HasFlag(kRenderShaded), c.shaded);
        EXPECT_EQ(settings.HasFlag(kRenderWireframe), c.wireframe);
        EXPECT_EQ(settings.HasFlag(kRenderFinal), c.final);
    }
}

TEST_F(RenderFileSettings, StoredTextsAreReadAsTheProgramReadsThem) {
    // Text that holds no number falls back to the default aspect of 1.
    Store("Aspect", "abc");
    // The leading number is used and the rest ignored, giving 1.8.
    Store("Gamma Correction", "1.8x");
    Store("Dither", "on");
    // Anything but "on" in either case reads as off, even though this switch is on when the entry
    // is missing.
    Store("Anti-Alias", "yes");
    Store("File Name", "");
    RenderFileInfo settings(panel_);
    EXPECT_EQ(settings.aspect, 1.0f);
    EXPECT_FLOAT_EQ(settings.gammaCorrection, 1.8f);
    EXPECT_TRUE(settings.IsDithered());
    EXPECT_FALSE(settings.IsAntiAliased());
    EXPECT_STREQ(settings.fileName.CStr(), "");
}

// Frames are held to 1 to 32768, the rate to 1 to 300, and width and height to 1 to 32767. The
// limits must apply before any narrowing to 16 bits: 70000 would wrap to 4464, and 65535 to -1,
// instead of landing on the upper bound.
TEST_F(RenderFileSettings, HostileValuesAreHeldToTheOutputPagesRanges) {
    struct Case {
        const char* entry;
        std::int32_t stored;
        int expected;
    };
    const Case cases[] = {
        {"Step Frame", 0, 1},        {"Step Frame", -3, 1},
        {"Start Frame", -5, 1},      {"End Frame", 70000, 32768},
        {"End Frame", 65535, 32768}, {"Start Frame", 32768, 32768},
        {"FPS", 301, 300},           {"FPS", 0, 1},
        {"Width", 70000, 32767},     {"Width", 0, 1},
        {"Height", -240, 1},         {"Height", 32768, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.stored));
        // The previous pass wrote the whole section when its settings were destroyed; clearing it
        // leaves the entry under test as the only one stored.
        DefaultMemoryProfile().Clear();
        Store(c.entry, c.stored);
        RenderFileInfo settings(panel_);
        // A std::string so that the comparisons below go by content and not by pointer.
        const std::string entry = c.entry;
        const int read = entry == "Step Frame"    ? settings.stepFrame
                         : entry == "Start Frame" ? settings.startFrame
                         : entry == "End Frame"   ? settings.endFrame
                         : entry == "FPS"         ? settings.framesPerSecond
                         : entry == "Width"       ? settings.width
                                                  : settings.height;
        EXPECT_EQ(read, c.expected);
    }
    // The aspect is held to 0.01 to 1000. NaN compares false with either bound, so simple clamping
    // would let it through; it must come back as the default 1.
    const std::pair<const char*, float> aspects[] = {
        {"0.001", 0.01f}, {"5000", 1000.0f}, {"0.5", 0.5f}, {"-2", 0.01f}, {"nan", 1.0f}};
    for (const auto& [text, expected] : aspects) {
        SCOPED_TRACE(text);
        Store("Aspect", text);
        // The temporary is destroyed at the end of the statement and writes its clamped aspect,
        // which the next pass overwrites before reading.
        EXPECT_EQ(RenderFileInfo(panel_).aspect, expected);
    }
}

TEST_F(RenderFileSettings, TheAlphaBufferAnswersBlackOnlyForFinalRenders) {
    SchemeItem& background = SchemeItemTable()[kSchemeBackground];
    const std::uint32_t saved = background.colour;
    // The lowest byte is the first component, so this reads back as 0x10, 0x20, 0x30.
    background.colour = 0x00302010;
    Store("Alpha Buffer", "ON");
    RenderFileInfo settings(panel_);
    EXPECT_EQ(settings.GetBackgroundColor(), (ColorBytes{0, 0, 0, 0}));

    panel_.qualityPreset = 1;
    // Changing the panel alone leaves the draw flags untouched; this call derives them again.
    // Preset 1 drops the final flag, and the scheme's colour replaces the black although the alpha
    // buffer is still on.
    settings.ApplyQualityPreset();
    EXPECT_EQ(settings.GetBackgroundColor(), (ColorBytes{0x10, 0x20, 0x30, 0}));

    Camera camera;
    camera.backgroundColor = {32, 64, 128, 0};
    settings.camera = &camera;
    EXPECT_EQ(settings.GetBackgroundColor(), (ColorBytes{32, 64, 128, 0}));
    // The camera is declared after the settings and so destroyed first; clearing the pointer keeps
    // the settings from holding a dangling one while they are destroyed.
    settings.camera = nullptr;
    background.colour = saved;
}

// Adds a scene for views to look at. The fixture owns it through a raw pointer and deletes it
// before the base fixture takes down what lies beneath.
class ViewSettings : public RenderFileSettings {
protected:
    void SetUp() override {
        RenderFileSettings::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        // A fatal failure here skips the test body, but TearDown still runs; deleting the null
        // pointer is then harmless.
        ASSERT_TRUE(scene_);
    }
    void TearDown() override {
        delete scene_;
        RenderFileSettings::TearDown();
    }
    // The output size of the settings, as the frame loop's caller makes it.
    static void Size(RenderFileInfo& settings, int width, int height, float aspect) {
        settings.width = width;
        settings.height = height;
        settings.aspect = aspect;
        settings.clipLeft = settings.clipTop = 0;
        // The clip edges are inclusive, hence one less than the size. The window centre is left
        // alone: CopySourceView sets it, and a test that skips that call sets it itself.
        settings.clipRight = static_cast<std::int16_t>(width - 1);
        settings.clipBottom = static_cast<std::int16_t>(height - 1);
    }

    Chor* scene_ = nullptr;
};

TEST_F(ViewSettings, ACameraViewFitsTheCamerasFourByThreeFrame) {
    CameraCache* definition = CameraCache::CameraCacheInParent("Camera1", folder_);
    ASSERT_TRUE(definition);
    Camera* camera = Camera::CameraFromCache(definition, scene_, false, true);
    ASSERT_TRUE(camera);
    ModelRenderInfo source;
    SetUpParallelView(source, 100, 3);
    source.sceneRoot = scene_;
    source.viewKind = 100;
    // A pan that must not survive: a camera view is expected to come out with none.
    source.panX = 5;
    source.ApplyViewAngle();

    // For 322 x 200, the height limits: 100 x 4 / 3 = 133 in whole pixels, made even, 132. For 320
    // x 240 with aspect 2, a unit takes twice as many rows as columns, so half the height counts
    // as 60 and 60 x 4 / 3 = 80.
    struct Case {
        int width, height;
        float aspect, scale;
    };
    // Half the frame's width in whole even pixels over 320 units: from the height when the
    // output is wider than 4:3, else from the width.
    const Case cases[] = {
        {400, 300, 1, 200 / 320.0f}, {800, 300, 1, 200 / 320.0f}, {322, 200, 1, 132 / 320.0f},
        {321, 400, 1, 160 / 320.0f}, {320, 240, 2, 80 / 320.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RenderFileInfo settings(panel_);
        Size(settings, c.width, c.height, c.aspect);
        settings.CopySourceView(source, 12.0f);
        EXPECT_EQ(settings.camera, camera);
        EXPECT_EQ(settings.sceneRoot, scene_);
        EXPECT_EQ(settings.time, 12.0f);
        EXPECT_NE(settings.focalFactor, 0.0f);
        // Whole division, so a width of 321 is centred on column 160.
        EXPECT_EQ(settings.windowCenterX, c.width / 2);
        EXPECT_EQ(settings.windowCenterY, c.height / 2);
        EXPECT_EQ(settings.panX, 0.0f);
        EXPECT_FLOAT_EQ(settings.HorizontalScale(), c.scale);
        EXPECT_FLOAT_EQ(settings.VerticalScale(), c.scale * c.aspect);
        EXPECT_TRUE(settings.HasFlag(kRenderFrameBufferReleased));
    }
}

TEST_F(ViewSettings, AFitWithAMarginLeavesTenPixelsOnTheLimitingSide) {
    struct Case {
        int width, height;
        float scale;
    };
    // 400 x 300: 200 - 10 from the width; 800 x 300: (150 - 10) x 4 / 3 = 186 from the height.
    const Case cases[] = {{400, 300, 190 / 320.0f}, {800, 300, 186 / 320.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RenderFileInfo settings(panel_);
        Size(settings, c.width, c.height, 1);
        // FitCameraFrame is called directly here, without CopySourceView to set the centre first.
        settings.windowCenterX = static_cast<std::int16_t>(c.width / 2);
        settings.windowCenterY = static_cast<std::int16_t>(c.height / 2);
        settings.panX = 7;
        // The rectangle gives both horizontal edges first and then both vertical ones, unlike
        // SetViewRect, which takes left, top, right, bottom.
        settings.FitCameraFrame({0, c.width - 1, 0, c.height - 1}, 600, true);
        EXPECT_FLOAT_EQ(settings.HorizontalScale(), c.scale);
        EXPECT_EQ(settings.panX, 0.0f);
    }
}

TEST_F(ViewSettings, OtherViewsKeepThePanAndScaleToTheSideThatLimits) {
    GridModelView source;
    source.width = 200;
    source.height = 100;
    source.SetScale(2);
    source.panX = 3;
    source.panY = 4;
    source.sceneRoot = scene_;
    // Only the kind is set and no angle, so the 90 degrees checked below must follow from it.
    source.viewKind = 2;
    source.viewMode.SetMode(kViewModeBones);

    // The aspect multiplies the width before the division. With aspect 2, 640 / 240 is cut to 2,
    // no more than the source's ratio, so the width still limits: 320 x 2 / 200 = 3.2. With aspect
    // 3, 960 / 240 = 4 exceeds it and the height limits: 240 x 2 / 100 = 4.8.
    struct Case {
        int width, height;
        float aspect, scale;
    };
    // Whole ratios: the source's is 2; an output of ratio 3 is limited by its height.
    const Case cases[] = {
        {320, 240, 1, 320 * 2 / 200.0f},
        {640, 200, 1, 200 * 2 / 100.0f},
        {320, 240, 2, 320 * 2 / 200.0f},
        {320, 240, 3, 240 * 2 / 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " aspect " +
                     std::to_string(c.aspect));
        RenderFileInfo settings(panel_);
        Size(settings, c.width, c.height, c.aspect);
        settings.CopySourceView(source, 3.5f);
        EXPECT_FLOAT_EQ(settings.HorizontalScale(), c.scale);
        EXPECT_FLOAT_EQ(settings.VerticalScale(), c.scale * c.aspect);
        EXPECT_EQ(settings.panX, 3.0f);
        EXPECT_EQ(settings.panY, 4.0f);
        EXPECT_EQ(settings.viewKind, 2);
        EXPECT_EQ(settings.viewAngles[2], 90.0f);
        EXPECT_TRUE(settings.viewMode.IsMode(kViewModeBones));
        EXPECT_EQ(settings.GetDocumentKind(), kDocumentModel);
        // The grid answers come from overrides in the source's class and not from fields, so the
        // copy has to ask the source through its virtual methods.
        EXPECT_TRUE(settings.IsGridOn());
        EXPECT_EQ(settings.GetGridSpacing(), 2.5f);
        // A view that is not a camera's leaves the settings without one, even though a scene is
        // set.
        EXPECT_EQ(settings.camera, nullptr);
    }
}

} // namespace
