// The render context: its starting state, the flags word shared by two threads, and the
// options each kind of interactive context answers.
#include "TestDisplayDriver.h"
#include "app/SchemeItems.h"
#include "choreography/Camera.h"
#include "display/DisplayWindow.h"
#include "display/GABuffer.h"
#include "foundation/ViewProjection.h"
#include "platform/Profile.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Builds each kind of render context directly, with no document behind it, and compares its
// answers with literal values. Tests that need a render buffer put an installed display driver in
// scope before the context, because the buffer is looked for as soon as the context exists. The
// later tests cover state that outlives a single context: the scheme's background colour, which is
// changed and put back, and the interactive options, which are loaded from a profile and then
// answered by several contexts at once.
TEST(RenderContext, StartsAsANewViewNeedsIt) {
    std::unique_ptr<RenderInfo> context(new ModelRenderInfo);
    ASSERT_TRUE(context);
    // Compared as a whole word, so an extra starting bit fails as surely as a missing one.
    EXPECT_EQ(context->Flags(), kRenderFrameBufferReleased | kRenderRotoscopes);
    EXPECT_EQ(context->time, 1.0f);
    EXPECT_EQ(context->HorizontalScale(), 1.0f);
    EXPECT_EQ(context->VerticalScale(), 1.0f);
    EXPECT_EQ(context->aspect, 1.0f);
    EXPECT_EQ(context->focalFactor, 0.0f);
    EXPECT_EQ(context->depthUpperBound, 10000.0f);
    EXPECT_EQ(context->depthLowerBound, -10000.0f);
    EXPECT_EQ(context->shutterAngle, 360u);
    EXPECT_EQ(context->imageOffset, 5);
    EXPECT_EQ(context->viewKind, 0);
    EXPECT_EQ(context->Zoom(), 1.0f);
    EXPECT_EQ(context->worldToView.row[0].x, 1.0f);
    // Nothing drawn yet: a present of the dirty region shows nothing.
    for (const WindowRect* rect : {&context->dirtyRect, &context->previousDirtyRect}) {
        // The edges are inverted so that a min/max union with a first rectangle yields that
        // rectangle: min(32000, 10) is 10 and max(-32000, 49) is 49.
        EXPECT_EQ(rect->left, 32000);
        EXPECT_EQ(rect->top, 32000);
        EXPECT_EQ(rect->right, -32000);
        EXPECT_EQ(rect->bottom, -32000);
    }
    // The view-space origin lands on window (0, 0) until a view sets the centre.
    Vec3 origin(0, 0, -10);
    // The point is projected in place, so origin holds window coordinates afterwards. With x and y
    // at zero the scale drops out, and only an offset of the centre or pan could move it.
    ASSERT_TRUE(context->ProjectViewPoint(origin));
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.y, 0.0f);
}

TEST(RenderContext, FlagBitsSetByTwoThreadsAreAllKept) {
    ChorRenderInfo context;
    // Drops the starting bits so that the final comparison can name exactly the bits the two
    // threads leave behind.
    context.ClearFlags(context.Flags());
    // The render thread toggles its bits while the interface thread raises the abort bit.
    std::thread render([&] {
        for (int i = 0; i < 100000; ++i) {
            // If setting a bit were a plain read, change and write, one thread could write back a
            // word read before the other's update, losing the abort bit or reviving a cleared pass
            // bit. The busy bit is set again each time and never cleared, so it must survive.
            context.SetFlags(kRenderBusy | kRenderBoundPass);
            context.ClearFlags(kRenderBoundPass);
        }
    });
    for (int i = 0; i < 100000; ++i)
        context.SetFlags(kRenderAbort);
    // The join has to come before the flags are read, since the last clear of the pass bit may
    // still be pending, and before the context the thread refers to goes out of scope.
    render.join();
    EXPECT_EQ(context.Flags(), kRenderBusy | kRenderAbort);
}

TEST(RenderContext, WithoutADisplayDriverThereIsNoBufferToSize) {
    ModelRenderInfo context;
    EXPECT_EQ(context.renderBuffer, nullptr);
    // The call fails for want of a buffer, yet the geometry is still stored: the edges are
    // inclusive, so 0 to 99 gives the width of 100 checked below.
    EXPECT_FALSE(context.SetViewRect(0, 0, 99, 79));
    EXPECT_FALSE(context.ClearBuffer());
    EXPECT_FALSE(context.PresentAtClipRect(nullptr));
    EXPECT_EQ(context.width, 100);
    EXPECT_EQ(context.clipBottom, 79);
}

TEST(RenderContext, SetViewRectAndReleaseFrameBuffer) {
    // Declared before the context so that the driver is there when the context is constructed, and
    // is destroyed after it.
    InstalledDisplayDriver display;
    ModelRenderInfo context;
    ASSERT_NE(context.renderBuffer, nullptr);
    // Both edges count: 49 - 10 + 1 = 40 columns and 39 - 20 + 1 = 20 rows.
    ASSERT_TRUE(context.SetViewRect(10, 20, 49, 39));
    EXPECT_EQ(context.width, 40);
    EXPECT_EQ(context.height, 20);
    EXPECT_EQ(context.clipRight, 49);
    // A new context already carries this flag, so it is cleared first; otherwise the check after
    // the release would pass without the release doing anything.
    context.ClearFlags(kRenderFrameBufferReleased);
    ASSERT_TRUE(context.frameBuffer.SetRegion(10, 20, 49, 39, false));
    ASSERT_TRUE(context.frameBuffer.PixelAt(12, 22, true));
    context.ReleaseFrameBuffer();
    EXPECT_TRUE(context.HasFlag(kRenderFrameBufferReleased));
    EXPECT_EQ(context.frameBuffer.PixelAt(12, 22, false), nullptr);
    EXPECT_EQ(context.frameBuffer.TileBytes(), 0u);
}

// Remembers where each present landed.
class PlacementWindow : public DisplayWindow {
public:
    // The client area is larger than the region presented below, which ends at 110 by 90, so the
    // whole region fits in the window.
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 100; }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t*, int) override {
        // Right and bottom are stored one past the last pixel, unlike the inclusive edges given to
        // SetViewRect.
        shown.push_back({x, y, x + width, y + height});
    }
    std::vector<GARect> shown;
};

TEST(RenderContext, ARegionRenderIsPresentedWhereItsClipRectangleLies) {
    InstalledDisplayDriver display;
    ModelRenderInfo context;
    PlacementWindow window;
    ASSERT_TRUE(context.SetViewRect(40, 30, 109, 89));
    ASSERT_TRUE(context.PresentAtClipRect(&window));
    // Fatal on a mismatch, because the lines below index the first element.
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].left, 40);
    EXPECT_EQ(window.shown[0].top, 30);
    // The inclusive edges 40 to 109 make 70 columns, and 40 + 70 = 110.
    EXPECT_EQ(window.shown[0].right, 110);
    EXPECT_EQ(window.shown[0].bottom, 90);
}

TEST(RenderContext, AZoomScalesByTheUnitScale) {
    ModelRenderInfo context;
    context.unitScale = 4.0f;
    context.aspect = 0.5f;
    context.SetZoom(1.5f);
    // 4 x 1.5 = 6 across; the aspect then applies to the vertical scale alone, 6 x 0.5 = 3.
    EXPECT_EQ(context.HorizontalScale(), 6.0f);
    EXPECT_EQ(context.VerticalScale(), 3.0f);
}

TEST(RenderContext, KindsAndRoots) {
    struct Case {
        std::unique_ptr<RenderInfo> context;
        std::int16_t kind;
    };
    // A plain array, because the cases hold unique_ptr and a vector's initializer list would have
    // to copy them. The last two classes answer the kind given to their constructor, so their
    // numbers repeat those of other contexts.
    Case cases[] = {{std::make_unique<ModelRenderInfo>(), 1},
                    {std::make_unique<ActionRenderInfo>(), 2},
                    {std::make_unique<ChorRenderInfo>(), 3},
                    {std::make_unique<MaterialRenderInfo>(), 5},
                    {std::make_unique<ChannelRenderInfo>(), 6},
                    {std::make_unique<BoundQualityRenderInfo>(std::int16_t{3}), 3},
                    {std::make_unique<IconRenderInfo>(std::int16_t{1}), 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.context->GetDocumentKind(), c.kind);
        // No scene yet: nothing to render.
        EXPECT_EQ(c.context->GetRenderRoot(), nullptr) << c.kind;
        EXPECT_FALSE(c.context->IsShadowPass());
        EXPECT_FALSE(c.context->IsPolygonOutput());
    }
}

TEST(RenderContext, BonesAndControlPointsFollowTheViewMode) {
    struct Case {
        int mode;
        bool bones, controlPoints;
    };
    for (Case c : {Case{kViewModeModeling, false, true}, Case{kViewModeBones, false, true},
                   Case{kViewModeMuscle, false, true}, Case{kViewModeSkeletal, true, false},
                   Case{0, false, false}}) {
        // A new context for each case, so no mode is left over from the case before.
        ChannelRenderInfo context;
        context.viewMode.SetMode(c.mode);
        EXPECT_EQ(context.ShowBones(), c.bones) << c.mode;
        // Not simply the opposite of the bones answer: with mode 0 both are false.
        EXPECT_EQ(context.ShowControlPoints(), c.controlPoints) << c.mode;
    }
}

// The camera's background where the context has a camera (a region render's progressive
// preview through one among them), else the scheme's; icons are white whatever they show.
TEST(RenderContext, BackgroundOfTheCameraElseOfTheSchemeExceptForIcons) {
    SchemeItem& background = SchemeItemTable()[kSchemeBackground];
    const std::uint32_t saved = background.colour;
    const std::uint8_t bytes[4] = {10, 20, 30, 0};
    // Copied as bytes so that the order in memory is 10, 20, 30, 0 whatever the byte order of the
    // machine.
    std::memcpy(&background.colour, bytes, 4);
    EXPECT_EQ(ModelRenderInfo().GetBackgroundColor(), (ColorBytes{10, 20, 30, 0}));
    EXPECT_EQ(IconRenderInfo(std::int16_t{3}).GetBackgroundColor(), (ColorBytes{255, 255, 255, 0}));
    Camera camera;
    camera.backgroundColor = {32, 64, 128, 0};
    BoundQualityRenderInfo preview(kDocumentChoreography);
    preview.camera = &camera;
    EXPECT_EQ(preview.GetBackgroundColor(), camera.backgroundColor);
    IconRenderInfo icon(std::int16_t{3});
    icon.camera = &camera;
    EXPECT_EQ(icon.GetBackgroundColor(), (ColorBytes{255, 255, 255, 0}));
    // The table is shared with other tests. The checks above are non-fatal, so a failed one still
    // reaches this line.
    background.colour = saved;
}

class SharedOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile has to be in place before the load, which reads the options from it; being
        // empty, it yields the defaults.
        InstallProfile(&profile);
        LoadRenderOptions();
    }
    void TearDown() override {
        // Takes the profile out before the member is destroyed, then reloads so that options
        // changed by a test don't reach the next one.
        InstallProfile(nullptr);
        LoadRenderOptions();
    }
    MemoryProfile profile;
};

TEST_F(SharedOptions, AntiAliasingSetOffThroughOneViewIsOffForAll) {
    ModelRenderInfo model;
    ActionRenderInfo action;
    ChorRenderInfo chor;
    MaterialRenderInfo material;
    BoundQualityRenderInfo preview(std::int16_t{1});
    IconRenderInfo icon(std::int16_t{1});
    ChannelRenderInfo channel;
    InterfaceRenderInfo* views[] = {&model, &action, &chor, &material, &preview, &icon};
    for (InterfaceRenderInfo* view : views)
        EXPECT_TRUE(view->IsAntiAliased());

    model.SetAntiAliasOff();
    for (InterfaceRenderInfo* view : views)
        EXPECT_FALSE(view->IsAntiAliased()) << view->GetDocumentKind();
    // The channel editor's context does not share the interactive options.
    EXPECT_TRUE(channel.IsAntiAliased());
    // The setter changes the options in memory; the profile's text is checked only after this
    // explicit save.
    SaveRenderOptions();
    EXPECT_EQ(profile.ReadText("Bound Render", "Anti-Alias"), "OFF");

    // Switched back through a different context from the one that switched it off, and read
    // through the first.
    chor.SetAntiAliasOn();
    EXPECT_TRUE(model.IsAntiAliased());
}

TEST_F(SharedOptions, InteractiveContextsAnswerTheStoredOptions) {
    // SetUp has already loaded the empty profile, so these entries take effect only with the
    // second load below. The values differ from the defaults that the channel context shows at the
    // end.
    profile.WriteInteger("Bound Render", "Blur Type", 3);
    profile.WriteInteger("Bound Render", "Strobe Passes", 2);
    // Lower case on purpose: the switch is read without regard to case.
    profile.WriteText("Bound Render", "Show Shadows", "on");
    profile.WriteText("Bound Render", "Show Reflections", "ON");
    profile.WriteText("Bound Render", "Flat Shaded", "ON");
    profile.WriteText("Bound Render", "Dither", "OFF");
    LoadRenderOptions();
    ModelRenderInfo model;
    EXPECT_EQ(model.GetBlurType(), 3);
    EXPECT_EQ(model.GetStrobePasses(), 2);
    EXPECT_TRUE(model.ShowShadows());
    EXPECT_TRUE(model.ShowReflections());
    EXPECT_TRUE(model.IsFlatShaded());
    EXPECT_FALSE(model.IsDithered());
    // Previews show shadows only of a choreography.
    EXPECT_TRUE(BoundQualityRenderInfo(std::int16_t{3}).ShowShadows());
    // The same stored option is on for both previews; only the kind passed to the constructor
    // changes the answer.
    EXPECT_FALSE(BoundQualityRenderInfo(std::int16_t{1}).ShowShadows());
    // Contexts outside the interactive set keep the defaults.
    ChannelRenderInfo channel;
    EXPECT_EQ(channel.GetBlurType(), 0);
    EXPECT_FALSE(channel.ShowShadows());
    EXPECT_TRUE(channel.IsDithered());
}

} // namespace
