// The example project in the whole application off screen: the tree's selection reaches the
// property panel, and a dragged scrub thumb or a typed frame reaches an open animated document,
// which shows its time back in the Frame bar.
#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An animated document on the project: it takes the time and shows it back.
class StudioTimeDoc : public CVeskDoc {
public:
    // Makes the given object the document's root without opening an editor for it.
    explicit StudioTimeDoc(VeskObject* root) { rootObject = root; }
    // Keeps the exact time but hands the Frame bar a whole number, cut off towards zero: 16.7 is
    // stored as 16.7 and shown as 16. This closes the loop from the bar to the document and back.
    void SetTime(float frame) override {
        time = frame;
        GetMainFrame()->GetFrameBar().SetFrame(static_cast<int>(frame));
    }
    float time = 0;
};

class PanelEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder / "profile.ini").string());
        // Written before InitInstance, so that no tip dialog opens in front of the test.
        WithoutTipAtStartUp(options.profilePath);
        // The example project is opened during start-up, which is why the tests can ask for
        // GetCurrentProject at once.
        options.document = ExamplePath("Studio.prj").string();
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        main->resize(1280, 800);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents(); // the bars lay out their controls
    }
    void TearDown() override {
        // Documents go first, while the frame holding their windows still exists; the application
        // object is released last.
        CloseAllDocuments();
        main->close();
        app->ExitInstance();
        app.reset();
    }
    StudioTimeDoc& OpenTimeDocument() {
        // Takes the current project as its root object, so a project must be open before this is
        // called.
        auto* document = new StudioTimeDoc(GetCurrentProject());
        document->SetTitle("Clock");
        GetOpenDocuments().Add(document);
        auto* view = new CVeskView(new ModelRenderInfo);
        document->AddView(view);
        auto* frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        return *document;
    }

    // Declared first, so the scratch folder is destroyed after the application that keeps its
    // profile there.
    ScratchFolder folder;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
};

TEST_F(PanelEndToEndTest, TheTreesSelectionIsThePanelsObject) {
    Project* project = GetCurrentProject();
    ASSERT_TRUE(project);
    VeskObject* object = project->GetFirstChild();
    ASSERT_TRUE(object);
    // The selection is made through the tree's item, not on the project, so both checks below
    // depend on the tree passing it on.
    Host().ProjectTree().SelectItem(object->GetTreeItem());
    EXPECT_EQ(project->GetCurrentObject(), object);
    EXPECT_EQ(main->PropertyPanel().Dialog().objectShown, object);
}

TEST_F(PanelEndToEndTest, ADraggedThumbAndATypedFrameSetTheDocumentsTime) {
    StudioTimeDoc& document = OpenTimeDocument();
    CVeskScrub& scrub = main->GetFrameBar().Scrub();
    // With frames 1 to 31 the middle of the track stands for (1 + 31) / 2 = 16, the time expected
    // after the drag.
    scrub.SetFrameRange(1, 31);
    ASSERT_TRUE(scrub.isVisible());

    // The scroll bar's own initStyleOption is protected in Qt, so the option is filled by hand.
    // Range, position and page step decide where the style places the thumb, and a missing one
    // would move the grip point.
    QStyleOptionSlider option;
    option.initFrom(&scrub);
    option.orientation = Qt::Horizontal;
    option.minimum = scrub.minimum();
    option.maximum = scrub.maximum();
    option.sliderPosition = scrub.sliderPosition();
    option.sliderValue = scrub.value();
    option.pageStep = scrub.pageStep();
    option.singleStep = scrub.singleStep();
    const QRect thumb = scrub.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, &scrub);
    const QRect groove = scrub.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                       QStyle::SC_ScrollBarGroove, &scrub);
    const QPoint grip = thumb.center();
    // The thumb's centre travels from the groove's start plus half a thumb to its end minus half.
    const QPoint middle(groove.left() + groove.width() / 2, grip.y());
    QTest::mousePress(&scrub, Qt::LeftButton, Qt::NoModifier, grip);
    // A short first move gets the drag going before the jump to the middle.
    QTest::mouseMove(&scrub, QPoint(grip.x() + 5, grip.y()));
    QTest::mouseMove(&scrub, middle);
    // The tracking bit has to be set while the button is down and cleared by the release.
    EXPECT_EQ(main->GetFrameBar().scrubTracking & kScrubTracking, kScrubTracking);
    QTest::mouseRelease(&scrub, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(main->GetFrameBar().scrubTracking, 0u);
    // One frame of tolerance allows for the rounding between pixels and frames.
    EXPECT_NEAR(document.time, 16.0f, 1.0f);
    EXPECT_EQ(main->GetFrameBar().Edit().text().toInt(), static_cast<int>(document.time));
    EXPECT_EQ(scrub.value(), static_cast<int>(document.time));

    CVeskEdit& edit = main->GetFrameBar().Edit();
    edit.setFocus();
    // With the old text selected, the typed digits replace it; otherwise "12" would be added to
    // the frame number already there.
    edit.selectAll();
    QTest::keyClicks(&edit, "12");
    // Return commits the typed frame. 12 lies inside the range 1 to 31, so the document, the scrub
    // and the workspace must all arrive at exactly that value.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(document.time, 12.0f);
    EXPECT_EQ(scrub.value(), 12);
    EXPECT_EQ(Host().Workspace().GetCurrentFrameTime(), 12.0f);
}

} // namespace
