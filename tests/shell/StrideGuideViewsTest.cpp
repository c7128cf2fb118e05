// An action document's views off screen: the stride guide of its action drawn over both of its
// skeletal views at once, each view's dirty rectangle widened to hold it.
#include "BoxDocumentFixture.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "framework/ViewWindow.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

constexpr int kStrideViewWidth = 200;
constexpr int kStrideViewHeight = 150;

// A skeletal view from above: the box 20 pixels across, the stride running 116 pixels from it.
class WindowedActionView : public CVeskView {
public:
    WindowedActionView() : CVeskView(new ActionRenderInfo) {
        renderInfo->viewMode.SetMode(kViewModeSkeletal);
    }
    void Create(Chor* scene) {
        CreateViewWindow(nullptr);
        GetViewWindow()->resize(kStrideViewWidth, kStrideViewHeight);
        GetViewWindow()->show();
        renderInfo->sceneRoot = scene;
        renderInfo->viewKind = 4;
        renderInfo->ApplyViewAngle();
        renderInfo->SetScale(2);
        renderInfo->panX = -5;
        renderInfo->panY = 25;
        renderInfo->SetFlags(kRenderViewChanged);
    }
    // The axis gizmo is not what these tests look at.
    void DrawOverlays() override {}
};

bool IsEmptyRect(const WindowRect& rect) {
    return rect.left > rect.right || rect.top > rect.bottom;
}

class StrideGuideViews : public BoxDocumentFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpBoxFigure());
        // The box lifting its lid while it walks examples/Walk.act's stride.
        String actionPath(TestDataPath("render/LiftStride.act").string().c_str());
        ActionCache* cache = FindOrLoadActionCache(actionPath, project_->GetActionsFolder(), false);
        ASSERT_TRUE(cache);
        ASSERT_TRUE(Action::ActionWithOwner(figure_, cache));
        OpenBoxDocument(cache, {first_ = new WindowedActionView, second_ = new WindowedActionView});
    }

    WindowedActionView* first_ = nullptr;
    WindowedActionView* second_ = nullptr;
};

} // namespace

TEST_F(StrideGuideViews, TheDocumentDrawsTheGuideOverEveryViewAndWidensTheirDirtyRects) {
    for (WindowedActionView* view : {first_, second_}) {
        view->DrawView();
        view->renderInfo->dirtyRect = kEmptyDirtyRect;
    }
    document_->DrawStrideGuides(1);
    for (WindowedActionView* view : {first_, second_}) {
        const WindowRect& dirty = view->renderInfo->dirtyRect;
        ASSERT_FALSE(IsEmptyRect(dirty));
        // The stride's 116 pixels at the least.
        EXPECT_GE(dirty.bottom - dirty.top, 116);
        view->PresentDirtyRect();
    }

    // What the user sees of a view, as a picture file.
    const QString path = QString::fromStdString(
        (std::filesystem::temp_directory_path() / "vesk_stride_guide_view.png").string());
    ASSERT_TRUE(second_->GetViewWindow()->grab().save(path, "PNG"));
    QImage grabbed(path);
    std::filesystem::remove(path.toStdString());
    ASSERT_FALSE(grabbed.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            colours.insert(grabbed.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
}
