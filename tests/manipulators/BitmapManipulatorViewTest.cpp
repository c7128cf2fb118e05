// The example model with its rotoscope open in a left view of the program, off screen, and the
// rotoscope's handles used as a user uses them: hovered, dragged with and without Shift, nudged
// with an arrow key; every drag step presents only the old and new handles; the model saved and
// read again keeps the corners; the view's picture is looked at.
#include "ProgramWindowFixture.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "display/DisplayWindow.h"
#include "foundation/VeskObject.h"
#include "framework/ViewWindow.h"
#include "images/ImageBuffer.h"
#include "images/Rotoscope.h"
#include "manipulators/BitmapManipulator.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLeftView = 2;

// The model as its document shows it: in a scene of its own, the document editing it.
class LabelsDocument : public CVeskDoc {
public:
    LabelsDocument(FigureCache* model, Chor* scene) : model_(model) {
        rootObject = model;
        this->scene = scene;
    }
    bool IsDocumentOf(const VeskObject* object) override { return object == model_; }

private:
    FigureCache* model_;
};

// The window the view presents to, with every rectangle it was given written down.
class RecordingWindow : public DisplayWindow {
public:
    explicit RecordingWindow(DisplayWindow* target) : target_(target) {}
    int ClientWidth() const override { return target_ ? target_->ClientWidth() : 0; }
    int ClientHeight() const override { return target_ ? target_->ClientHeight() : 0; }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override {
        presents.push_back({x, y, x + width, y + height});
        if (target_)
            target_->ShowPixels(x, y, width, height, pixels, stride);
    }
    struct Area {
        int left, top, right, bottom; // right and bottom exclusive
    };
    std::vector<Area> presents;

private:
    DisplayWindow* target_;
};

class LabelsView : public CVeskView {
public:
    LabelsView() : CVeskView(new ModelRenderInfo) { renderInfo->viewKind = kLeftView; }
    void OnDraw() override { DrawView(); }
    void ZoomToFit() override { FitViewToBounds({-8, -8}, {8, 8}); }
    RecordingWindow recorder{nullptr};

protected:
    DisplayWindow* PresentTarget() override {
        recorder = RecordingWindow(GetViewWindow());
        return &recorder;
    }
};

class BitmapManipulatorViewTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        // The example names its images relative to the repository; this copy names them where
        // they lie.
        std::string text = ReadWholeFile(ExamplePath("Labels.mdl"));
        const std::string image = ExamplePath("Label.tga").string();
        for (const std::string& name :
             {std::string("Name=examples/Label.tga"), std::string("Name=Label.tga")})
            for (std::size_t at = text.find(name); at != std::string::npos;
                 at = text.find(name, at + 1))
                text.replace(at, name.size(), "Name=" + image);
        modelPath = (folder.Path() / "Labels.mdl").string();
        WriteWholeFile(modelPath, text);

        // Closing at the end asks about the changed model: No.
        host.SetAnswerNoToEverything(true);
        ASSERT_NO_FATAL_FAILURE(StartProgram(modelPath));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        for (VeskObject* child = project->GetObjectsFolder()->GetFirstChild(); child && !model;
             child = child->GetNextSibling())
            model = dynamic_cast<FigureCache*>(child);
        ASSERT_NE(model, nullptr);
        for (VeskObject* child = model->GetFirstChild(); child && !rotoscope;
             child = child->GetNextSibling())
            rotoscope = dynamic_cast<Rotoscope*>(child);
        ASSERT_NE(rotoscope, nullptr);
        ASSERT_EQ(rotoscope->viewKind, kLeftView);
        ASSERT_NE(rotoscope->image, nullptr);

        scene.reset(Chor::ChorWithFlag(false));
        ASSERT_NE(Figure::FigureFromCache(model, scene.get(), true), nullptr);
        auto* document = new LabelsDocument(model, scene.get());
        view = new LabelsView;
        ASSERT_NO_FATAL_FAILURE(OpenViewWindow(document, "Labels", view));
    }

    // The rotoscope becomes the current object, as the project tree makes it.
    BitmapManipulator* SelectRotoscope() {
        GetCurrentProject()->SetCurrentObject(rotoscope);
        host.Workspace().ShowObjectProperties(rotoscope);
        rotoscope->Select();
        QApplication::processEvents();
        return dynamic_cast<BitmapManipulator*>(view->HeadManipulator());
    }
    QPoint Corner(const BitmapManipulator& manipulator, int handle) {
        const Vec3& at = manipulator.handles[handle].position;
        return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
    }
    void Press(QPoint at, bool shift) {
        host.ScriptKeyState(shift, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, at);
    }
    void Move(QPoint to) { QTest::mouseMove(window, to); }
    void Release(QPoint at, bool shift) {
        host.ScriptKeyState(shift, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, at);
        host.ScriptKeyState(false, false, false, false, false);
    }
    float Aspect() const {
        return std::fabs(rotoscope->cornerB.x - rotoscope->cornerA.x) /
               std::fabs(rotoscope->cornerB.y - rotoscope->cornerA.y);
    }

    std::string modelPath;
    FigureCache* model = nullptr;
    Rotoscope* rotoscope = nullptr;
    std::unique_ptr<Chor> scene;
    LabelsView* view = nullptr;
};

TEST_F(BitmapManipulatorViewTest, TheRotoscopesHandlesResizeMoveAndNudgeItAndTheModelKeepsIt) {
    BitmapManipulator* manipulator = SelectRotoscope();
    ASSERT_NE(manipulator, nullptr);
    const float scale = view->renderInfo->HorizontalScale();
    const float imageAspect = float(rotoscope->image->width) / float(rotoscope->image->height);

    // Hovering a corner shows the size cursor and the corner's prompt.
    const QPoint corner = Corner(*manipulator, 2);
    QTest::mouseMove(window, corner);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(LastPromptId(), 33117);
    EXPECT_EQ(main->StatusBar().GetPaneText(0),
              "Scale in X and Y-axis; [Shift] to keep proportional.");

    // A corner dragged with Shift: the placement page comes forward, and the image keeps its
    // aspect; each step presents only the old and the new handles.
    CPropertyTabCtrl& tabs = main->PropertyPanel().TabCtrl();
    tabs.SetCurSel(0);
    Press(corner, true);
    EXPECT_EQ(tabs.GetCurSel(), 1) << "page 1547";
    for (QPoint to : {corner + QPoint(30, 7), corner + QPoint(61, 19)}) {
        const float before[4] = {manipulator->rect[0], manipulator->rect[1], manipulator->rect[2],
                                 manipulator->rect[3]};
        view->recorder.presents.clear();
        Move(to);
        // A handle square reaches the size and one pixel beyond its centre.
        const int margin = SchemeItemTable()[kSchemeManipulators].size + 2;
        const int left =
            int(std::min({before[0], before[2], manipulator->rect[0], manipulator->rect[2]})) -
            margin;
        const int right =
            int(std::max({before[0], before[2], manipulator->rect[0], manipulator->rect[2]})) +
            margin;
        const int top =
            int(std::min({before[1], before[3], manipulator->rect[1], manipulator->rect[3]})) -
            margin;
        const int bottom =
            int(std::max({before[1], before[3], manipulator->rect[1], manipulator->rect[3]})) +
            margin;
        ASSERT_FALSE(view->recorder.presents.empty());
        for (const RecordingWindow::Area& area : view->recorder.presents) {
            EXPECT_GE(area.left, std::max(left, 0));
            EXPECT_GE(area.top, std::max(top, 0));
            EXPECT_LE(area.right, std::min(right, 640));
            EXPECT_LE(area.bottom, std::min(bottom, 480));
        }
        EXPECT_NEAR(Aspect(), imageAspect, 1e-3f);
    }
    Release(corner + QPoint(61, 19), true);
    EXPECT_TRUE(rotoscope->IsModified());
    EXPECT_EQ(CVeskView::GrabbedHandle(), nullptr);

    // A drag inside moves the rectangle by the mouse's travel.
    const Vec3 firstA = rotoscope->cornerA, firstB = rotoscope->cornerB;
    const QPoint inside((Corner(*manipulator, 0) + Corner(*manipulator, 2)) / 2);
    Press(inside, false);
    Move(inside + QPoint(-20, 10));
    Release(inside + QPoint(-20, 10), false);
    EXPECT_NEAR(rotoscope->cornerA.x, firstA.x - 20 / scale, 1e-4f);
    EXPECT_NEAR(rotoscope->cornerB.x, firstB.x - 20 / scale, 1e-4f);
    EXPECT_NEAR(rotoscope->cornerA.y, firstA.y - 10 / scale, 1e-4f);
    EXPECT_NEAR(rotoscope->cornerB.y, firstB.y - 10 / scale, 1e-4f);

    // Up moves it one pixel; the mode keys have nothing to switch to.
    const float topBefore = rotoscope->cornerA.y;
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_NEAR(rotoscope->cornerA.y, topBefore + 1 / scale, 1e-4f);
    for (int command : {kCommandTranslateMode, kCommandScaleMode, kCommandRotateMode}) {
        CommandUpdate update;
        update.id = command;
        ASSERT_TRUE(view->HandleUpdate(update));
        EXPECT_FALSE(update.enabled) << command;
    }
    for (Qt::Key key : {Qt::Key_N, Qt::Key_S, Qt::Key_R})
        QTest::keyClick(window, key);
    EXPECT_EQ(view->HeadManipulator(), manipulator);

    // The view's picture.
    EXPECT_TRUE(KeepPicture("rotoscope_handles.png"));

    // Saved and read again, the model has the dragged corners.
    const Vec3 savedA = rotoscope->cornerA, savedB = rotoscope->cornerB;
    Project* project = GetCurrentProject();
    project->SetName(String((folder.Path() / "Labels.prj").string().c_str()));
    project->SetFlags(ObjectFlags::HasFile);
    ASSERT_TRUE(project->SaveFile());
    // Read into a folder of no project, so that the open model is not the one found.
    ObjectCacheContainer elsewhere;
    String path(modelPath.c_str());
    FigureCache* reread = FindOrLoadModelFile(path, &elsewhere, false);
    ASSERT_NE(reread, nullptr);
    Rotoscope* again = nullptr;
    for (VeskObject* child = reread->GetFirstChild(); child && !again;
         child = child->GetNextSibling())
        again = dynamic_cast<Rotoscope*>(child);
    ASSERT_NE(again, nullptr);
    for (auto [read, dragged] :
         {std::pair{again->cornerA, savedA}, std::pair{again->cornerB, savedB}}) {
        EXPECT_NEAR(read.x, dragged.x, 1e-3f * (1 + std::fabs(dragged.x)));
        EXPECT_NEAR(read.y, dragged.y, 1e-3f * (1 + std::fabs(dragged.y)));
    }
}

} // namespace
