// The Frame bar off screen: typed frame numbers, Escape, the scrub bar's range, steps and drags
// against a document that shows its time back, and the bar's layouts.
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/VeskObject.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskEdit.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the Frame bar of a shown main frame with simulated keys and slider actions, then compares
// the edit, the scrub bar and the document's time. A frame chosen in the bar goes to the active
// document's SetTime, and AnimatedDoc answers through the bar's SetFrame, so most tests watch a
// full round trip. A test that opens no document sees what the bar does alone. The installed
// application and the default profile are shared between tests, so the fixture resets both before
// and after each one.
class FrameBarRoot : public VeskObject {
public:
    int GetTypeId() const override { return 0; }
};

// An animated document: it takes the time and shows it back in the bar.
class AnimatedDoc : public CVeskDoc {
public:
    explicit AnimatedDoc(VeskObject* root) { rootObject = root; }
    // Showing the time back is what rewrites the edit and moves the scrub bar after a change. The
    // bar takes whole frames, so a fraction would be cut off there while `time` keeps it.
    void SetTime(float frame) override {
        time = frame;
        ++timesSet;
        GetMainFrame()->GetFrameBar().SetFrame(static_cast<int>(frame));
    }
    float time = 0;
    int timesSet = 0;
};

class FrameBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // Cleared before the frame loads, so settings stored by an earlier test cannot shape this
        // one's bars.
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        main->resize(1000, 700);
        main->show();
        // Qt gives keyboard focus only to widgets of the active window, and Type() depends on the
        // edit having it.
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override {
        // Documents close while the main frame still exists, because their windows live inside it.
        CloseAllDocuments();
        main.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
    }
    // A document with one active window, at frame 1.
    AnimatedDoc& OpenAnimated() {
        auto* document = new AnimatedDoc(&root);
        document->SetTitle("Walk");
        GetOpenDocuments().Add(document);
        auto* view = new CVeskView(new ModelRenderInfo);
        document->AddView(view);
        auto* frame = new CChildFrame;
        frame->CreateView(view);
        // Comes last, when the view already has both its document and its window.
        main->AddChildFrame(frame);
        return *document;
    }
    CFrameBar& Bar() { return main->GetFrameBar(); }
    CVeskEdit& Edit() { return Bar().Edit(); }
    void Type(const QString& text) {
        Edit().setFocus();
        // Typing replaces the selection. Without it "12" would be added to the frame number
        // already shown.
        Edit().selectAll();
        QTest::keyClicks(&Edit(), text);
    }

    CVeskApp app;
    FrameBarRoot root;
    std::unique_ptr<CMainFrame> main;
};

TEST_F(FrameBarTest, TheButtonsStandInOrderWithTheScrubBarAndTheEditInTheirPlaces) {
    // Commands in order; 0 a separator, -1 the scrub bar's place, -2 the edit's.
    const std::vector<int> expected = {33083, 33084, 33085, 33086, 0, 33087, 33078,
                                       33079, 33080, 0,     33081, 0, -1,    0,
                                       32839, 32841, 0,     -2,    0, 32842, 32843};
    std::vector<int> found;
    for (QAction* action : Bar().actions()) {
        // For the scrub bar and the edit this returns the control itself, so these are recognised
        // by address before the action's separator flag or command number is looked at.
        QWidget* widget = Bar().widgetForAction(action);
        if (widget == &Bar().Scrub())
            found.push_back(-1);
        else if (widget == &Edit())
            found.push_back(-2);
        else
            found.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Bar().GetButtonStyle(33087), ButtonStyle::Check);
    EXPECT_EQ(Bar().GetButtonStyle(33081), ButtonStyle::Push);
    EXPECT_EQ(Edit().size(), QSize(44, 22));
    EXPECT_EQ(CControlBar::GetControlId(&Edit()), kCommandFrameNumber);
    EXPECT_EQ(CControlBar::GetControlId(&Bar().Scrub()), 33116);
}

TEST_F(FrameBarTest, TheEditAndTheScrubBarSayInTheStatusBarWhatTheyDo) {
    const auto pointAt = [this](QWidget& control) {
        QTest::mouseMove(&control, control.rect().center());
        QApplication::processEvents();
        return main->StatusBar().currentMessage().toStdString();
    };
    EXPECT_EQ(pointAt(Edit()), "Enter the frame number to jump to.");
    EXPECT_EQ(pointAt(Bar().Scrub()), "Slide to set the current frame.");
    // Moving to a widget without a prompt must clear the last one, not leave it standing.
    EXPECT_EQ(pointAt(*main->centralWidget()), "") << "the prompt goes with the pointer";
}

TEST_F(FrameBarTest, TypedFramesBelowOneOrNoNumberGiveFrameOne) {
    EXPECT_EQ(main->GetCurrentFrameTime(), 0.0f); // nothing shown yet
    AnimatedDoc& document = OpenAnimated();
    // Reading stops at the first character that is no digit, so "7x" gives 7. Text without a
    // number, and numbers below 1, give 1.
    const struct {
        const char* typed;
        int frame;
    } cases[] = {{"12", 12}, {"0", 1}, {"-5", 1}, {"word", 1}, {"7x", 7}};
    for (const auto& c : cases) {
        Type(c.typed);
        // The flag follows the edit's focus. Return gives the focus up and so commits the text,
        // which is why Type() takes the focus again for each case.
        EXPECT_EQ(EditHasFocus, 1);
        QTest::keyClick(&Edit(), Qt::Key_Return);
        EXPECT_EQ(EditHasFocus, 0);
        EXPECT_EQ(document.time, static_cast<float>(c.frame)) << c.typed;
        // The edit holds the frame taken, not what was typed: "7x" comes back as "7".
        EXPECT_EQ(Edit().text().toStdString(), std::to_string(c.frame)) << c.typed;
        EXPECT_EQ(main->GetCurrentFrameTime(), static_cast<float>(c.frame));
        // The default range ends at 30. The largest frame typed here is 12, so the scrub bar shows
        // each one exactly.
        EXPECT_EQ(Bar().Scrub().value(), c.frame > 30 ? 30 : c.frame);
    }
}

TEST_F(FrameBarTest, EscapeRestoresTheTextAndTypingIsNotOverwritten) {
    AnimatedDoc& document = OpenAnimated();
    // Puts "7" into the edit, the text that Escape must bring back later.
    document.SetTime(7);
    Type("19");
    document.SetTime(20); // the document's time moves while the user types
    // While the edit has the focus the document's time moves only the scrub bar: the edit keeps
    // "19" and the scrub goes to 20.
    EXPECT_EQ(Edit().text(), "19");
    EXPECT_EQ(Bar().Scrub().value(), 20);
    QTest::keyClick(&Edit(), Qt::Key_Escape);
    // Escape goes back to the text from before typing, not to the current time 20. That text is
    // then committed like a typed one, so the document and the scrub bar return to 7 as well.
    EXPECT_EQ(Edit().text(), "7");
    EXPECT_EQ(document.time, 7.0f); // the old text is what the owner reads
    EXPECT_EQ(Bar().Scrub().value(), 7);
}

TEST_F(FrameBarTest, TypingZInTheEditIsTextNotTheZoomKey) {
    OpenAnimated();
    Type("z");
    EXPECT_EQ(Edit().text(), "z");
    // Z alone is also the key of the zoom command, so the mode would change if the key got past
    // the edit.
    EXPECT_EQ(app.CommandMode.GetMode(), kCommandModeEdit);
}

TEST_F(FrameBarTest, CtrlKeysTheEditHasNoUseForStillReachTheProgram) {
    OpenAnimated();
    int saves = 0;
    // A key sends only an enabled command, so the test answers the update as well as the command.
    main->OnUpdate(kCommandSaveProject, [](CommandUpdate& update) { update.Enable(true); });
    main->OnCommand(kCommandSaveProject, [&saves] { ++saves; });
    Type("12");
    QTest::keyClick(&Edit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1) << "Ctrl+S while the frame is typed";
    // The edit's own Ctrl keys stay with it.
    QTest::keyClick(&Edit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit().selectedText(), "12");
    EXPECT_TRUE(Edit().hasFocus());
}

TEST_F(FrameBarTest, TheScrubPageKeepsTheThumbUsableAndTheHighestPositionIsTheLastFrame) {
    CVeskScrub& scrub = Bar().Scrub();
    EXPECT_EQ(scrub.width(), 300);
    EXPECT_EQ(scrub.minimum(), 1);
    EXPECT_EQ(scrub.maximum(), 30);
    scrub.SetFrameRange(1, 1);
    // A single frame leaves nothing to scroll: 0 x 50 / 300 is 0.
    EXPECT_EQ(scrub.Page(), 0);
    scrub.SetFrameRange(1, 100);
    EXPECT_EQ(scrub.Page(), 16); // 99 x 50 / 300, truncated
    EXPECT_EQ(scrub.maximum(), 100);
    scrub.SetFrameRange(1, 2000);
    // 1999 x 50 / 300 is 333.17, truncated.
    EXPECT_EQ(scrub.Page(), 333);
}

TEST_F(FrameBarTest, LineAndPageStepsStopAtFrameOneAndTheLastFrame) {
    AnimatedDoc& document = OpenAnimated();
    // A page step moves 10 frames and is not Page(), which for 1 to 30 would be 29 x 50 / 300 = 4.
    // So 12 becomes 22, while 5 - 10 and 25 + 10 stop at 1 and 30.
    const struct {
        int from;
        QAbstractSlider::SliderAction action;
        int frame;
    } cases[] = {{1, QAbstractSlider::SliderSingleStepSub, 1},
                 {30, QAbstractSlider::SliderSingleStepAdd, 30},
                 {8, QAbstractSlider::SliderSingleStepAdd, 9},
                 {5, QAbstractSlider::SliderPageStepSub, 1},
                 {25, QAbstractSlider::SliderPageStepAdd, 30},
                 {12, QAbstractSlider::SliderPageStepAdd, 22},
                 {12, QAbstractSlider::SliderToMinimum, 1},
                 {12, QAbstractSlider::SliderToMaximum, 30}};
    for (const auto& c : cases) {
        // Set through the document, so that the edit and the scrub bar both start from `from`.
        document.SetTime(static_cast<float>(c.from));
        Bar().Scrub().triggerAction(c.action);
        EXPECT_EQ(document.time, static_cast<float>(c.frame)) << c.from << " " << c.action;
        EXPECT_EQ(Bar().Scrub().value(), c.frame) << c.from << " " << c.action;
        EXPECT_EQ(Edit().text().toStdString(), std::to_string(c.frame));
    }
}

TEST_F(FrameBarTest, ATimeChangeDoesNotMoveTheThumbUnderTheMouse) {
    AnimatedDoc& document = OpenAnimated();
    CVeskScrub& scrub = Bar().Scrub();
    // Must come before the move: Qt treats a new position as a drag only while the slider is down.
    scrub.setSliderDown(true);
    scrub.setSliderPosition(15); // the thumb dragged to 15
    // Masked because only the tracking bit matters during the drag. After the release the whole
    // word must be zero.
    EXPECT_EQ(Bar().scrubTracking & kScrubTracking, kScrubTracking);
    EXPECT_EQ(document.time, 15.0f);
    // The edit follows to 3 while the thumb stays at 15, or it would jump away from the mouse.
    document.SetTime(3);
    EXPECT_EQ(scrub.sliderPosition(), 15);
    EXPECT_EQ(Edit().text(), "3");
    scrub.setSliderDown(false);
    EXPECT_EQ(Bar().scrubTracking, 0u);
}

TEST_F(FrameBarTest, WithoutAViewOfOursTheScrubOnlyShowsTheFrame) {
    Bar().Scrub().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Edit().text(), "1"); // from an empty edit: frame 0 + 1
    // With no document to answer, the step counts from the frame in the edit: 1 + 10.
    Bar().Scrub().triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Edit().text(), "11");
}

TEST_F(FrameBarTest, AFloatingBarTallerThanWideHidesTheEditUntilDockedAgain) {
    CControlBar& dock = main->FrameBar();
    EXPECT_EQ(dock.allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    EXPECT_TRUE(Edit().isVisible());
    dock.setFloating(true);
    dock.resize(600, 60);
    EXPECT_EQ(Bar().compact, 0);
    // Narrowed, the row keeps every control: the edit and the scrub bar are in no overflow.
    for (QWidget* control :
         {static_cast<QWidget*>(&Edit()), static_cast<QWidget*>(&Bar().Scrub())}) {
        EXPECT_TRUE(control->isVisible());
        // Visibility alone would not prove it: the control must also lie wholly within the bar.
        EXPECT_TRUE(Bar().rect().contains(control->geometry())) << control->x();
    }
    // Dragged taller than the row is wide, the bar stacks its buttons.
    dock.resize(120, 2000);
    EXPECT_EQ(Bar().compact, 1);
    EXPECT_FALSE(Edit().isVisible());
    EXPECT_TRUE(Bar().Scrub().isVisible());
    // Docking restores the row although the bar's last floating size was tall.
    dock.setFloating(false);
    EXPECT_EQ(Bar().compact, 0);
    EXPECT_TRUE(Edit().isVisible());
}

} // namespace
