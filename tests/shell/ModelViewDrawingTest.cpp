// A model document's views off screen: the wireframe of a figure in its private scene, and its
// bones drawn again over the bones-mode views only after a bone definition changed.
#include "BoxDocumentFixture.h"

#include "app/VeskApp.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/DisplayWindow.h"
#include "display/GADriver.h"
#include "framework/ViewWindow.h"
#include "model/BoneCache.h"
#include "render/TessellationContext.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kModelViewWidth = 200;
constexpr int kModelViewHeight = 150;

class WindowedModelView : public CVeskView {
public:
    explicit WindowedModelView(int viewMode) : CVeskView(new ModelRenderInfo) {
        renderInfo->viewMode.SetMode(viewMode);
    }
    void Create(Chor* scene) {
        CreateViewWindow(nullptr);
        GetViewWindow()->resize(kModelViewWidth, kModelViewHeight);
        GetViewWindow()->show();
        // The front view, the box's 10 units across 100 pixels, its centre in the middle.
        renderInfo->sceneRoot = scene;
        renderInfo->SetScale(10);
        renderInfo->panX = renderInfo->panY = -5;
        renderInfo->SetFlags(kRenderViewChanged);
    }
    // The whole render buffer into the window.
    void ShowWhole() { PresentRect({0, 0, clientRight, clientBottom}); }
    // As every view of the program, drawn whole when asked to draw.
    void OnDraw() override { DrawView(); }
    // As a model window's view, the bones over the picture in bones mode; the axis gizmo is
    // not what these tests look at.
    void DrawOverlays() override {
        auto* scene = dynamic_cast<Chor*>(renderInfo->sceneRoot);
        if (scene && scene->firstFigure && renderInfo->viewMode.IsMode(kViewModeBones))
            renderInfo->DrawFigureBones(*scene->firstFigure);
    }
};

int PixelsOfColour(const QImage& image, std::uint32_t schemeColour) {
    const QColor wanted(schemeColour & 0xff, (schemeColour >> 8) & 0xff,
                        (schemeColour >> 16) & 0xff);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == wanted;
    return n;
}

// A placed object whose draw leaves a display list with it, as cameras and lights do: one
// line across the view in the "Manipulators" colour.
class ObjectWithOwnList : public ScriptObject {
public:
    int Draw(TessellationContext& context, int, RenderKind) override {
        list_ = GetApp().Driver->NewDisplayList(&context.renderInfo, 0);
        GAObjectRef color;
        color.SetColorComponents(255, 255, 0, 0);
        list_->SetColor(&color);
        list_->BeginLines();
        list_->DrawLine(Vec3(0, 20, 1), Vec3(kModelViewWidth - 1, 20, 1));
        list_->End();
        return 0;
    }
    DisplayList* GetDisplayList() const override { return list_; }
    void AfterDraw() override {
        ++afterDraws;
        delete list_;
        list_ = nullptr;
    }
    int afterDraws = 0;

private:
    DisplayList* list_ = nullptr;
};

class ModelViewDrawing : public BoxDocumentFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpBoxFigure());
        OpenBoxDocument(model_, {modeling_ = new WindowedModelView(kViewModeModeling),
                                 bones_ = new WindowedModelView(kViewModeBones)});
    }

    WindowedModelView* modeling_ = nullptr;
    WindowedModelView* bones_ = nullptr;
};

} // namespace

TEST_F(ModelViewDrawing, ShowsTheWireframeAndRedrawsBonesInBonesViewsOnly) {
    const std::uint32_t objects = SchemeItemTable()[kSchemeObjects].colour;
    modeling_->DrawView();
    bones_->DrawView();
    EXPECT_GT(PixelsOfColour(modeling_->GetViewWindow()->Surface(), objects), 100)
        << "the box's splines";

    // The lid's bone grows upwards, and the bones are drawn again where they are shown.
    Bone* lid = figure_->FirstChildBone()->FirstChildBone();
    ASSERT_TRUE(lid && lid->definition);
    const std::uint32_t lidColour = lid->definition->color;
    // Seen end-on from the front until now; the lid's marks are in its colour in bones mode.
    const int before = PixelsOfColour(bones_->GetViewWindow()->Surface(), lidColour);
    lid->definition->end = Vec3(5, 12, 5);
    RedrawBonesInViews(*document_);
    modeling_->ShowWhole();
    bones_->ShowWhole();
    EXPECT_GT(PixelsOfColour(bones_->GetViewWindow()->Surface(), lidColour), before + 10);
    EXPECT_EQ(PixelsOfColour(modeling_->GetViewWindow()->Surface(), lidColour), 0);

    // What the user sees of the bones view, as a picture file.
    const QString path = QString::fromStdString(
        (std::filesystem::temp_directory_path() / "vesk_bones_view.png").string());
    ASSERT_TRUE(bones_->GetViewWindow()->grab().save(path, "PNG"));
    QImage grabbed(path);
    std::filesystem::remove(path.toStdString());
    ASSERT_FALSE(grabbed.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            colours.insert(grabbed.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
}

TEST_F(ModelViewDrawing, BoneRefreshesAndObjectDrawsReachTheRightViews) {
    modeling_->DrawView();
    bones_->DrawView();
    modeling_->PresentWhole();
    bones_->PresentWhole();
    Bone* lid = figure_->FirstChildBone()->FirstChildBone();
    ASSERT_TRUE(lid && lid->definition);
    const std::uint32_t lidColour = lid->definition->color;
    const int before = PixelsOfColour(bones_->GetViewWindow()->Surface(), lidColour);
    lid->definition->end = Vec3(5, 12, 5);
    // The bones view is drawn whole with the lid where it is now, not over its old picture.
    RefreshViewsOfBoneCache(*lid->definition);
    bones_->ShowWhole();
    const QImage refreshed = bones_->GetViewWindow()->Surface().copy();
    EXPECT_GT(PixelsOfColour(refreshed, lidColour), before + 10);
    bones_->DrawView();
    bones_->ShowWhole();
    EXPECT_EQ(bones_->GetViewWindow()->Surface(), refreshed);
    EXPECT_EQ(PixelsOfColour(modeling_->GetViewWindow()->Surface(), lidColour), 0);

    // An object's own list is run and let go in every view; a segment draws with its model.
    auto* object = new ObjectWithOwnList;
    scene_->AppendChild(object);
    const std::uint32_t yellow = 0x00FFFF;
    const int yellowBefore = PixelsOfColour(modeling_->GetViewWindow()->Surface(), yellow);
    RenderObjectInViews(*object, *document_);
    EXPECT_EQ(object->afterDraws, 2);
    modeling_->ShowWhole();
    EXPECT_GE(PixelsOfColour(modeling_->GetViewWindow()->Surface(), yellow),
              yellowBefore + kModelViewWidth - 1);
    RenderObjectInViews(*lid, *document_);
    EXPECT_EQ(lid->GetDisplayList(), nullptr);
}
