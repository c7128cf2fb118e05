// Decals and rotoscopes in views: the keyed blits into the view's render buffer, the
// rotoscopes' rectangles (fixed angles and a camera's frame), picking and image sequences.
#include "ImageMapTestSupport.h"

#include "TestDisplayDriver.h"
#include "display/GABuffer.h"
#include "images/BitmapViews.h"
#include "images/ImageBuffer.h"
#include "render/interactive/ImageMapDrawing.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

namespace {

// Draws decals and rotoscopes into a view whose render buffer only writes down each blit, so the
// tests compare rectangles and opacity instead of pixels. The fixture fixes the scale and centre
// of the view, which makes each window coordinate easy to work out, and replaces the lens query so
// that a FakeCamera can own rotoscopes. A decal is drawn by its own Update once it has a view;
// rotoscopes are drawn by the view's DrawRotoscopes, which depends on the view kind and the
// visible flag. Both paths end in RecordingBuffer::BlitImage.
struct BlitRecord {
    GARect destination;
    GARect source;
    float opacity;
};

// A render buffer that keeps the blits it is asked for and draws nothing.
class RecordingBuffer : public GABuffer {
public:
    int Create(int, int, bool, bool) override { return 1; }
    int SetBackground() override { return 1; }
    int Release() override { return 1; }
    int Clear(RenderInfo*) override { return 1; }
    int DrawDIB(const FrameBuffer*) override { return 1; }
    int CopyRect(const GARect&, GABuffer*) override { return 1; }
    // Each blit must bring a source bitmap and the key of its transparent colour. Both are checked
    // before recording, so a failure shows even in a test that only counts blits.
    int BlitImage(const GARect& destination, GABuffer* source, const GARect& sourceRect,
                  const GAObjectRef* key, float opacity) override {
        EXPECT_NE(source, nullptr);
        EXPECT_NE(key, nullptr);
        blits.push_back({destination, sourceRect, opacity});
        return 1;
    }
    int PresentRect(const GARect&, DisplayWindow*, const GARect&) override { return 1; }
    int Present(const GARect&, DisplayWindow*, int, int) override { return 1; }
    int ReadToChannels(ImageBuffer*) override { return 1; }
    int ReadToDIB(DibBlock*) override { return 1; }
    int DrawText(int, int, const String*, const GAObjectRef*, RenderInfo*) override { return 1; }
    float ReadDepth(RenderInfo*, int, int) override { return 0; }

    std::vector<BlitRecord> blits;
};

// A camera as far as its rotoscopes see it.
class FakeCamera : public VeskObject {
public:
    int GetTypeId() const override { return kTypeCameraOwner; }
    CameraLens lens;
};

// Answers false for a model, whose rotoscopes then use their own corners. The type id has to be
// checked before the cast, as nothing else proves that the owner is a FakeCamera.
bool FakeLens(const VeskObject& owner, CameraLens& lens) {
    if (owner.GetTypeId() != kTypeCameraOwner)
        return false;
    lens = static_cast<const FakeCamera&>(owner).lens;
    return true;
}

void ExpectRect(const GARect& actual, GARect expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

class ImageMapDrawingTest : public ImageMapTest {
protected:
    // The base fixture is set up first and torn down last. The lens query is shared by the whole
    // program, so the previous one is kept and put back in TearDown.
    void SetUp() override {
        ImageMapTest::SetUp();
        previousLens_ = InstallCameraLensQuery(FakeLens);
        // Orthographic, 10 window units per view unit, the origin at (100, 80).
        delete view_.renderBuffer;
        // The view holds the buffer in place of the one just deleted; buffer_ is a second pointer
        // for reading the blits.
        view_.renderBuffer = buffer_ = new RecordingBuffer;
        // A point (x, y) lands at window (100 + 10x, 80 - 10y), with y turned round because window
        // rows count downwards.
        view_.horizontalScale = view_.verticalScale = 10;
        view_.windowCenterX = 100;
        view_.windowCenterY = 80;
    }
    void TearDown() override {
        InstallCameraLensQuery(previousLens_);
        ImageMapTest::TearDown();
    }
    // Takes the first rotoscope of the model, which must have one, and makes it visible. The flag
    // is part of what a test may clear again.
    Rotoscope& FixtureRotoscope(FigureCache& model) {
        Rotoscope& rotoscope = *ChildrenOfType<Rotoscope>(model, kTypeRotoscope)[0];
        rotoscope.rotoscopeFlags |= kRotoscopeVisible;
        return rotoscope;
    }

    CameraLensQuery previousLens_ = nullptr;
    InstalledDisplayDriver driver_;
    ModelRenderInfo view_;
    RecordingBuffer* buffer_ = nullptr;
};

TEST_F(ImageMapDrawingTest, ADecalIsBlittedOverItsViewHalfSeenThroughWhenSeeThrough) {
    ASSERT_TRUE(driver_.Initialized());
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    auto decals = ChildrenOfType<Surface>(*model, kTypeSurface);
    for (Surface* decal : decals) {
        // Without a view of its own a decal is shown nowhere, not even in the view about to be
        // given to it.
        EXPECT_FALSE(decal->IsShownIn(&view_));
        decal->view = &view_;
        EXPECT_TRUE(decal->IsShownIn(&view_));
        decal->Update();
    }
    ASSERT_EQ(buffer_->blits.size(), 2u);
    // The decal spans 32 by 24 view units round the origin: 100 - 160 = -60 and 80 - 120 = -40. It
    // is not cut at the window's edge; the blit and the dirty rectangle get the negative sides as
    // they are.
    ExpectRect(buffer_->blits[0].destination, {-60, -40, 260, 200});
    ExpectRect(buffer_->blits[0].source, {0, 0, 8, 4});
    // The first decal is see-through and drawn at half opacity, the second is not.
    EXPECT_EQ(buffer_->blits[0].opacity, 0.5f);
    EXPECT_EQ(buffer_->blits[1].opacity, 1.0f);
    EXPECT_EQ(view_.dirtyRect.left, -60);
    EXPECT_EQ(view_.dirtyRect.bottom, 200);
    // The mask was built on the way: the image's left column is background.
    EXPECT_TRUE(decals[0]->IsMaskTransparent(0, 2));
    EXPECT_FALSE(decals[0]->IsMaskTransparent(1, 2));

    // A mirrored placement is handed over reversed, for the blit to mirror.
    std::swap(decals[1]->cornerA.x, decals[1]->cornerB.x);
    decals[1]->Update();
    ExpectRect(buffer_->blits.back().destination, {260, -40, -60, 200});
}

TEST_F(ImageMapDrawingTest, RotoscopesAreDrawnInTheViewsOfTheirKindOnly) {
    ASSERT_TRUE(driver_.Initialized());
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Rotoscope& rotoscope = FixtureRotoscope(*model);
    // The rotoscope belongs to view kind 2, so kind 0 must leave it out.
    view_.viewKind = 0;
    EXPECT_FALSE(rotoscope.IsShownIn(&view_));
    view_.DrawRotoscopes(model);
    EXPECT_TRUE(buffer_->blits.empty());
    view_.viewKind = 2;
    EXPECT_TRUE(rotoscope.IsShownIn(&view_));
    view_.DrawRotoscopes(model);
    ASSERT_EQ(buffer_->blits.size(), 1u);
    // The corners are 4 units left and right of the origin and 3 above and below, or 40 and 30
    // pixels at this scale.
    ExpectRect(buffer_->blits[0].destination, {60, 50, 140, 110});
    EXPECT_EQ(buffer_->blits[0].opacity, 1.0f);
    EXPECT_EQ(rotoscope.screenRect.width, 80);
    EXPECT_EQ(rotoscope.screenRect.height, 60);

    // Hidden, or placed with an empty rectangle, it draws nothing.
    rotoscope.cornerB.x = rotoscope.cornerA.x;
    view_.DrawRotoscopes(model);
    rotoscope.rotoscopeFlags &= ~kRotoscopeVisible;
    rotoscope.cornerB.x = 4;
    view_.DrawRotoscopes(model);
    EXPECT_EQ(buffer_->blits.size(), 1u);
}

TEST_F(ImageMapDrawingTest, ACamerasRotoscopeFillsAFourByThreeFrameAndIsNeverPicked) {
    ASSERT_TRUE(driver_.Initialized());
    WriteImage();
    FakeCamera camera;
    camera.lens = {40, 30};
    Rotoscope* rotoscope = AddRotoscopeImage(camera, ScratchPath("Tex.tga"));
    ASSERT_NE(rotoscope, nullptr);
    // A camera's rotoscope keeps the plain corners 0 and 1, since its place in the window comes
    // from the lens.
    EXPECT_EQ(rotoscope->cornerA.x, 0);
    EXPECT_EQ(rotoscope->cornerB.x, 1);
    rotoscope->viewKind = 3;
    // At 2 pixels a unit the half sizes 20 and 15 become 40 and 30 pixels.
    view_.horizontalScale = view_.verticalScale = 2;
    view_.DrawRotoscopes(&camera);
    ASSERT_EQ(buffer_->blits.size(), 1u);
    // Half width 320 * 30 / (12 * 40) = 20, half height 15: 80 by 60 pixels round the centre.
    ExpectRect(buffer_->blits[0].destination, {60, 50, 140, 110});
    // The kind matches and the point is the centre of the rectangle, so only the camera as owner
    // keeps it from being picked.
    view_.viewKind = 3;
    view_.SetFlags(0);
    EXPECT_EQ(PickRotoscope(view_, camera, 100, 80), nullptr);

    // The focal length divides in the half width, so at zero there is no rectangle and nothing is
    // drawn.
    camera.lens.focalLength = 0;
    view_.DrawRotoscopes(&camera);
    EXPECT_EQ(buffer_->blits.size(), 1u);
    // Deleted while the camera it was added to still exists.
    delete rotoscope;
}

TEST_F(ImageMapDrawingTest, PickingNeedsTheInsideAndTakesTheLaterChild) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Rotoscope& first = FixtureRotoscope(*model);
    // Added after the first, so it is the later child, and the one taken where the two overlap.
    Rotoscope* second = AddRotoscopeImage(*model, ScratchPath("Tex.tga"));
    ASSERT_NE(second, nullptr);
    second->viewKind = 2;
    second->cornerA = Vec3(0, 3, kBitmapCornerDepth);
    second->cornerB = Vec3(8, -3, kBitmapCornerDepth);
    view_.viewKind = 2;
    struct Case {
        int x, y;
        Rotoscope* picked;
    };
    // The first spans window x 60..140, the second 100..180; both y 50..110.
    for (Case c :
         {Case{80, 80, &first}, Case{120, 80, second}, Case{160, 80, second}, Case{60, 80, nullptr},
          Case{80, 50, nullptr}, Case{100, 80, &first}, Case{200, 80, nullptr}}) {
        // At (120, 80) both contain the point and the later wins. (100, 80) lies on the second's
        // left edge, which is not inside, so the first is taken. (60, 80) and (80, 50) lie on the
        // first's own edges and give nothing.
        EXPECT_EQ(PickRotoscope(view_, *model, c.x, c.y), c.picked) << c.x << "," << c.y;
    }
    // The last hit was the first rotoscope. The miss at (200, 80) after it did not change the
    // selection.
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), first.GetTreeItem());
    // One that cannot be picked lets the pick through to the rotoscope beneath it.
    second->rotoscopeFlags &= ~kRotoscopePickable;
    EXPECT_EQ(PickRotoscope(view_, *model, 120, 80), &first);
    view_.viewKind = 0;
    EXPECT_EQ(PickRotoscope(view_, *model, 120, 80), nullptr);
}

TEST_F(ImageMapDrawingTest, ANumberedSequenceIsReadAgainOnlyWhenTheFrameChanges) {
    ASSERT_TRUE(driver_.Initialized());
    // Both frames have the same content, so a new bitmap can't be told by its picture, only by the
    // mark.
    std::string tex = ReadWholeFile(TestDataPath("images/maps/Tex.tga"));
    WriteScratch("Walk1.tga", tex);
    WriteScratch("Walk2.tga", tex);
    FakeCamera owner;
    owner.lens = {40, 30};
    Rotoscope* rotoscope = AddRotoscopeImage(owner, ScratchPath("Walk1.tga"));
    ASSERT_NE(rotoscope, nullptr);
    rotoscope->sequence.end = 2;
    struct Step {
        float time;
        int frame;
        bool remade;
    };
    // Written into the bitmap after each step; a bitmap made anew has lost it. It works as long as
    // the picture's first pixel has another value.
    constexpr std::uint32_t kMark = 0x12345678;
    for (Step step :
         {Step{1, 1, true}, Step{1.5f, 1, false}, Step{2, 2, true}, Step{2.9f, 2, false}}) {
        // The frame is the whole part of the time: 1.5 is still frame 1 and 2.9 still frame 2, so
        // those steps keep the bitmap.
        view_.time = step.time;
        view_.DrawRotoscopes(&owner);
        EXPECT_EQ(rotoscope->image->frame, step.frame) << step.time;
        ASSERT_NE(rotoscope->displayBitmap, nullptr);
        // A bitmap kept from the step before still carries the mark.
        EXPECT_EQ(rotoscope->displayBitmap->pixels[0] != kMark, step.remade) << step.time;
        rotoscope->displayBitmap->pixels[0] = kMark;
    }
    // Each step blits, including the two that read nothing.
    EXPECT_EQ(buffer_->blits.size(), 4u);
    delete rotoscope;
}

using ViewRequest = WorkspaceHost::ViewRequest;

// The views that show the model of the decals: none, or the fixture's.
std::vector<RenderInfo*> modelViews;
// Gives the list that the test last stored, whatever object is asked about.
std::vector<RenderInfo*> ModelViewsShowing(const VeskObject&) {
    return modelViews;
}

TEST_F(ImageMapDrawingTest, SelectingADecalPlacesItInAViewOfItsModelAndReleasingForgetsIt) {
    FigureCache* model = LoadMaps();
    ASSERT_NE(model, nullptr);
    Surface* decal = ChildrenOfType<Surface>(*model, kTypeSurface)[0];
    HeadlessWorkspace& workspace = host_->Workspace();
    // Drops the view requests recorded so far. Called again before the last Select, it leaves the
    // list below with one Select and one Deselect.
    workspace.Clear();
    BitmapViewSeam seam;
    seam.contextsShowing = ModelViewsShowing;
    // The seam is shared state, so the previous one is kept and put back after the last Select,
    // the last call here that has to find views through it.
    const BitmapViewSeam previous = InstallBitmapViewSeam(seam);
    // No view shows the model: nowhere to draw.
    modelViews.clear();
    decal->Select();
    EXPECT_EQ(decal->view, nullptr);
    // Selected while a view of another model is active: drawn in its own model's window.
    modelViews = {&view_};
    ModelRenderInfo elsewhere;
    workspace.SetActiveModelView(&elsewhere);
    // The active view is not among those that show the model, so the decal takes the one that is.
    decal->Select();
    EXPECT_EQ(decal->view, &view_);
    // Selected with the view of its model active: drawn there.
    workspace.Clear();
    workspace.SetActiveModelView(&view_);
    decal->Select();
    InstallBitmapViewSeam(previous);
    EXPECT_EQ(decal->view, &view_);
    // The mask and the bitmap are made by drawing, so Update has to run before Deselect can be
    // seen to drop them.
    decal->Update();
    EXPECT_NE(decal->mask, nullptr);
    decal->Deselect();
    EXPECT_EQ(decal->view, nullptr);
    EXPECT_EQ(decal->mask, nullptr);
    EXPECT_EQ(decal->displayBitmap, nullptr);
    std::vector<ViewRequest> requests;
    for (auto [object, request] : workspace.ViewRequests()) {
        EXPECT_EQ(object, decal);
        requests.push_back(request);
    }
    // Compared as a sequence, so the order counts as well: the dirty rectangles are reset before
    // the dirty parts are rendered, and Deselect releases before it presents.
    EXPECT_EQ(requests,
              (std::vector<ViewRequest>{
                  ViewRequest::SelectInViews, ViewRequest::Present, ViewRequest::ResetDirtyRects,
                  ViewRequest::UpdateManipulators, ViewRequest::RenderDirty,
                  ViewRequest::ReleaseInViews, ViewRequest::Present, ViewRequest::RenderDirty}));
    // Each wait cursor that was shown has been taken back.
    EXPECT_EQ(host_->WaitCursorDepth(), 0);
    // The view ends with the fixture, so the workspace must not keep a pointer to it.
    workspace.SetActiveModelView(nullptr);
}

// A decal whose image is missing and a rotoscope whose image is damaged show nothing over their
// views and ask for nothing, after a project's open forgot the names declined while it read;
// a rotoscope after the damaged one is still drawn.
TEST_F(ImageMapDrawingTest, AMapWhoseImageCannotBeReadDrawsNothingAndAsksForNothing) {
    ASSERT_TRUE(driver_.Initialized());
    std::string text = MapsText();
    // 12 is the length of the text replaced. Only the first match changes, which is the first
    // decal's image.
    text.replace(text.find("Name=Tex.tga"), 12, "Name=Gone.tga");
    const auto first = text.find("[ROTOSCOPE]");
    // Copies one whole rotoscope block; 16 is the length of its closing line with the line break.
    std::string cut = text.substr(first, text.find("[ENDROTOSCOPE]\r\n") + 16 - first);
    cut.replace(cut.find("Tex.tga"), 7, "Cut.tga");
    // Put ahead of the intact block, so the damaged rotoscope comes first and a drawing loop that
    // stopped at it would miss the other.
    text.insert(first, cut);
    WriteImage();
    WriteScratch("Cut.tga", ReadWholeFile(TestDataPath("images/maps/Tex.tga")).substr(0, 60));
    FigureCache* model = Load(WriteScratch("Cut.mdl", text));
    ASSERT_NE(model, nullptr);
    project_->ClearListedFiles();
    // Loading may have asked for the files. Clearing the records leaves only the dialogs that
    // drawing would cause.
    host_->ClearRecords();

    Surface& decal = *ChildrenOfType<Surface>(*model, kTypeSurface)[0];
    decal.view = &view_;
    decal.Update();
    auto rotoscopes = ChildrenOfType<Rotoscope>(*model, kTypeRotoscope);
    ASSERT_EQ(rotoscopes.size(), 2u);
    for (Rotoscope* rotoscope : rotoscopes)
        rotoscope->rotoscopeFlags |= kRotoscopeVisible;
    view_.viewKind = 2;
    view_.DrawRotoscopes(model);
    EXPECT_TRUE(host_->FileDialogs().empty());
    // The single blit is the intact rotoscope's; the decal and the damaged rotoscope added none.
    ASSERT_EQ(buffer_->blits.size(), 1u);
    ExpectRect(buffer_->blits[0].destination, {60, 50, 140, 110});
}

} // namespace
