// The property panel off screen: tabs from the current object's page table, pages made from
// their templates, the object's values filled in without touching what the user types, and the
// page's notifications reaching the object.
#include "ModalScript.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/DialogControls.h"
#include "platform/Profile.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/StringIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Puts small recording objects into the property panel of a real main frame and checks both ends:
// the controls the panel builds, and the calls the objects get back. Showing an object takes two
// steps: it becomes the project's current object, then the frame is told to show its properties.
// The panel reads the tabs from the object's page table, builds the page from the template
// registered under its id, and calls the object to set up, fill and draw it and to hear its
// notifications. The objects must outlive their time in the panel, so tests with objects of their
// own clear them before they go.
constexpr int kPageMain = 9201;
constexpr int kPageMore = 9202;
constexpr int kPageOther = 9203;
// SetUp registers no template under this id, so a table can name a page that cannot be built.
constexpr int kPageMissing = 9299;
constexpr int kEditTyped = 1001;
constexpr int kSpinTyped = 1002;
constexpr int kChecksList = 1003;
constexpr int kWell = 1004;
constexpr int kDrawn = 1005;
constexpr int kEditOther = 1006;

// Two classes of objects: their tables are class data, as every object kind's is.
constexpr PropertyPageEntry kTwoPages[] = {{kStringGeneral, kPageMain, 0},
                                           {kStringProjectProperties, kPageMore, 0}};
constexpr PropertyPageEntry kOnePage[] = {{kStringGeneral, kPageOther, 0}};
// An id of 0 asks for no page of its own: the page already on screen stays and is filled again.
constexpr PropertyPageEntry kPageZero[] = {{kStringGeneral, 0, 0}};
constexpr PropertyPageEntry kNoTemplate[] = {{kStringGeneral, kPageMissing, 0}};

// Each id gets the same controls, so only the id tells the pages apart. The up-down stands
// directly after kEditTyped because AutoBuddy ties it to the control before it; another control
// between them would change which edit the arrows write to.
DialogTemplate PanelPage(int id) {
    return {id,
            "",
            200,
            80,
            {{ControlKind::Edit, kEditTyped, "", 5, 5, 50, 12, 0},
             {ControlKind::UpDown, kSpinTyped, "", 55, 5, 10, 12, ControlStyle::AutoBuddy},
             {ControlKind::Edit, kEditOther, "", 5, 20, 50, 12, 0},
             {ControlKind::CheckListBox, kChecksList, "", 80, 5, 60, 40, 0},
             {ControlKind::ColorWell, kWell, "", 5, 40, 30, 14, 0},
             {ControlKind::OwnerDrawButton, kDrawn, "", 40, 40, 30, 14, 0}}};
}

// Records what the panel asks of it and tells it. The panel treats objects that return the same
// table pointer as one class: they share a built page and a remembered tab. Two objects meant to
// differ in class therefore need different tables.
class PanelObject : public VeskObject {
public:
    PanelObject(const PropertyPageEntry* pages, int count, float value)
        : pages_(pages), count_(count), value(value) {}

    int GetTypeId() const override { return 0; }
    int GetPropertyTitleId() const override { return kStringProjectProperties; }
    const PropertyPageEntry* GetPropertyPages() const override { return pages_; }
    int GetPropertyPageCount() const override { return count_; }
    // Every notification is noted; only the page's own controls are handled.
    int HandleCommand(int id, int code) override {
        // Noted before the id is judged, so the tests also see notifications that this object
        // leaves unhandled, such as those of Enter and Escape.
        heard.push_back({id, code});
        return id >= kEditTyped ? 1 : 0;
    }
    void FillPropertyPanel(int dialogId) override {
        // Gets the page's id when a page is shown, but -1 when a frame change merely refreshes the
        // values. The second edit holds double the first: a value of 1.5 shows as "1.50" and
        // "3.00".
        fills.push_back(dialogId);
        GetPropertyDialog().SetItemFloat(kEditTyped, value);
        GetPropertyDialog().SetItemFloat(kEditOther, value * 2);
    }
    void InitPropertyPage(int dialogId) override {
        // Runs when a page is built, not at each fill. The list's line is added here because
        // adding it in the fill would repeat it at every refresh.
        inits.push_back(dialogId);
        GetPropertyDialog().AddString(kChecksList, "Visible");
    }
    void DrawPanelItem(int id, const OwnerDrawItem* item) override {
        drawn.push_back(id);
        drewOnTarget = item && item->target && item->rect.Width() > 0;
    }
    // The base version is not called, so the Selected flag that the tests check has to be set
    // outside this method.
    void Select() override { ++selects; }
    void Deselect() override { ++deselects; }

    const PropertyPageEntry* pages_;
    int count_;
    float value;
    std::vector<std::pair<int, int>> heard;
    std::vector<int> fills, inits, drawn;
    bool drewOnTarget = false;
    int selects = 0, deselects = 0;
};

class PropertyPanelTest : public ::testing::Test {
protected:
    // The application and the templates are in place before the frame is made. The project is a
    // member of the fixture, so it is only registered as the current one and never deleted through
    // that pointer.
    void SetUp() override {
        FreshHost();
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        for (int id : {kPageMain, kPageMore, kPageOther})
            AddDialogTemplate(PanelPage(id));
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main.get());
        SetCurrentProject(&project);
    }
    // The current object is cleared first because the objects are declared after the project and
    // are destroyed before it. The frame then goes while the templates and the application are
    // still there.
    void TearDown() override {
        project.SetCurrentObject(nullptr);
        SetCurrentProject(nullptr);
        main.reset();
        for (int id : {kPageMain, kPageMore, kPageOther})
            RemoveDialogTemplate(id);
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
    }
    void Show(VeskObject* object) {
        project.SetCurrentObject(object);
        main->ShowObjectProperties();
    }
    CPropertyBar& Panel() { return main->PropertyPanel(); }
    CPropertyDialog& Page() { return Panel().Dialog(); }
    // Gives null both when the page lacks the id and when the control is not an edit, which is how
    // the tests see that a page has gone.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Page().GetDlgItem(id)); }
    std::vector<std::string> Tabs() {
        std::vector<std::string> texts;
        for (int i = 0; i < Panel().TabCtrl().GetItemCount(); ++i)
            texts.push_back(Panel().TabCtrl().GetItemText(i));
        return texts;
    }
    static int Count(const std::vector<std::pair<int, int>>& heard, int id, int code) {
        return static_cast<int>(std::count(heard.begin(), heard.end(), std::make_pair(id, code)));
    }

    CVeskApp app;
    Project project;
    std::unique_ptr<CMainFrame> main;
    // The first two share a table and so count as one class, while the third has its own. The
    // values differ so that the text on screen tells whose they are.
    PanelObject first{kTwoPages, 2, 1.5f};
    PanelObject second{kTwoPages, 2, 4.0f};
    PanelObject other{kOnePage, 1, 9.0f};
};

TEST_F(PropertyPanelTest, AnObjectsTabsAndPageReplaceTheEmptyPanelAndTheFloatingCaptionIsItsOwn) {
    EXPECT_TRUE(Tabs().empty());
    ASSERT_EQ(Page().findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(Page().findChildren<QLabel*>()[0]->text(), "No properties available");
    EXPECT_EQ(&GetPropertyDialog(), &Page());

    Show(&first);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"General", "Project Properties"}));
    EXPECT_EQ(Panel().TabCtrl().GetCurSel(), 0);
    EXPECT_EQ(first.inits, std::vector<int>{kPageMain});
    EXPECT_EQ(first.fills, std::vector<int>{kPageMain});
    EXPECT_EQ(Edit(kEditTyped)->text(), "1.50");
    EXPECT_EQ(Edit(kEditOther)->text(), "3.00");
    EXPECT_EQ(first.selects, 1);
    EXPECT_TRUE(first.HasFlags(ObjectFlags::Selected));
    EXPECT_EQ(Page().pos(), QPoint(Panel().TabCtrl().pageX, Panel().TabCtrl().pageY));

    EXPECT_EQ(Panel().windowTitle(), "Properties");
    Panel().setFloating(true);
    EXPECT_EQ(Panel().windowTitle(), "Project Properties");
    Panel().setFloating(false);
    EXPECT_EQ(Panel().windowTitle(), "Properties");

    // No object: the project has deselected the old one; the empty page comes back.
    project.SetCurrentObject(nullptr);
    main->ShowObjectProperties();
    EXPECT_TRUE(Tabs().empty());
    EXPECT_EQ(Page().GetDlgItem(kEditTyped), nullptr);
    // Going from an object to none does not call Deselect; going on to another object does, as the
    // test of two objects of one class shows.
    EXPECT_EQ(first.deselects, 0);
}

// The project's deselection first lets the panel forget its object, then shows no object: the
// page goes rather than stay, typeable, with nothing behind it. A page whose object is being
// destroyed sends it nothing more and goes too.
TEST_F(PropertyPanelTest, APageNeverOutlivesItsObject) {
    Show(&first);
    ASSERT_NE(Edit(kEditTyped), nullptr);
    project.SetCurrentObject(nullptr);
    main->ClearPanelObject();
    main->ShowObjectProperties();
    EXPECT_TRUE(Tabs().empty());
    EXPECT_EQ(Edit(kEditTyped), nullptr);

    // Made on the heap so that it can be destroyed while its page is still on screen.
    auto* doomed = new PanelObject(kTwoPages, 2, 2.0f);
    Show(doomed);
    QLineEdit* edit = Edit(kEditTyped);
    ASSERT_NE(edit, nullptr);
    project.SetCurrentObject(nullptr);
    main->ForgetPanelObject(*doomed);
    delete doomed;
    // The link to the object is cut at once, but the page itself goes only when events are next
    // processed. Until then the `edit` pointer can still be used; after that it must not be.
    EXPECT_EQ(Page().objectShown, nullptr);
    // Typing in the page left for this moment reaches nobody.
    edit->setFocus();
    QTest::keyClicks(edit, "7");
    QApplication::processEvents();
    EXPECT_TRUE(Tabs().empty());
    EXPECT_EQ(Edit(kEditTyped), nullptr);
}

TEST_F(PropertyPanelTest, APageTallerThanTheEmptyOneScrollsWithinThePanelWhichKeepsItsSize) {
    QApplication::processEvents();
    // Taken while the empty page is up, as the measure for everything below.
    const int emptyHeight = Panel().TabCtrl().minimumHeight();
    auto* scroller = qobject_cast<QScrollArea*>(Panel().widget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_GE(scroller->viewport()->height(), emptyHeight); // the empty page shows whole
    const QSize panel = Panel().size();

    Show(&first); // 80 units tall, the empty page 60
    QApplication::processEvents();
    EXPECT_GT(Panel().TabCtrl().height(), emptyHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a page at y 30 with a
    // height of 100 has its bottom at 129 and needs 130.
    EXPECT_GE(Panel().TabCtrl().height(), Page().geometry().bottom() + 1);
    EXPECT_EQ(scroller->minimumHeight(), emptyHeight);
    EXPECT_EQ(Panel().size(), panel);

    project.SetCurrentObject(nullptr);
    main->ShowObjectProperties();
    EXPECT_EQ(Panel().TabCtrl().minimumHeight(), emptyHeight);
}

// The object of a single page.
class OnePageObject : public VeskObject {
public:
    // The table lives inside the object, so each object has a table pointer of its own and counts
    // as a class of its own.
    explicit OnePageObject(int dialogId) : pages_{{kStringGeneral, dialogId, 0}} {}
    int GetTypeId() const override { return 0; }
    const PropertyPageEntry* GetPropertyPages() const override { return pages_; }
    int GetPropertyPageCount() const override { return 1; }

private:
    PropertyPageEntry pages_[1];
};

// The pages of a bone's position, of a channel's values and of a group of keys show whole in
// the panel as it first comes up, their last rows too: none needs the scroll bar.
TEST_F(PropertyPanelTest, TheBoneAndChannelPagesShowWholeInThePanelAsItComesUp) {
    QApplication::processEvents();
    auto* scroller = qobject_cast<QScrollArea*>(Panel().widget());
    ASSERT_NE(scroller, nullptr);
    for (int id : {191, 230, 231, 232, 1551, 1552}) {
        OnePageObject object(id);
        Show(&object);
        QApplication::processEvents();
        // Without this check an empty page, shown for want of a template, would pass the size test
        // below.
        ASSERT_EQ(Page().GetTemplateId(), id);
        // The page's corner is mapped into the viewport's coordinates, so the tab strip above it
        // and any scrolling count too.
        const QRect shown(Page().mapTo(scroller->viewport(), QPoint()), Page().size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(shown))
            << "page " << id << " " << shown.width() << "x" << shown.height() << " in "
            << scroller->viewport()->width() << "x" << scroller->viewport()->height();
        // The object is local to the loop, so the project and the panel must let go of it before
        // the turn ends.
        project.SetCurrentObject(nullptr);
        main->ShowObjectProperties();
    }
}

// The panel is as large as the user makes it, floating or docked, and never smaller than its
// empty page: a larger panel shows a tall page whole.
TEST_F(PropertyPanelTest, ThePanelTakesAnySizeAboveItsEmptyPage) {
    QApplication::processEvents();
    const QSize empty = Panel().widget()->minimumSize();
    Show(&first);
    Panel().setFloating(true);
    const QSize larger(empty.width() + 300, empty.height() + 250);
    Panel().resize(larger);
    QApplication::processEvents();
    EXPECT_EQ(Panel().size(), larger);
    EXPECT_GE(Panel().TabCtrl().height(), Page().geometry().bottom() + 1);
    // Far below the minimum on purpose: the panel has to stop at the size of its empty page.
    Panel().resize(10, 10);
    QApplication::processEvents();
    EXPECT_GE(Panel().widget()->width(), empty.width());
    EXPECT_GE(Panel().widget()->height(), empty.height());

    Panel().setFloating(false);
    QApplication::processEvents();
    const int docked = Panel().height();
    main->resizeDocks({&Panel()}, {docked + 200}, Qt::Vertical);
    QApplication::processEvents();
    // The docks share the window's height, so the layout may grant less than the 200 asked for; a
    // gain above 100 is enough.
    EXPECT_GT(Panel().height(), docked + 100);
}

TEST_F(PropertyPanelTest, ASecondObjectOfTheSameClassOnlyRefreshesTheValues) {
    Show(&first);
    QWidget* edit = Edit(kEditTyped);
    Show(&second);
    // The same pointer proves that the page was kept, which is also why the second object gets a
    // fill but no set-up call.
    EXPECT_EQ(Edit(kEditTyped), edit); // the same page
    EXPECT_EQ(Edit(kEditTyped)->text(), "4.00");
    EXPECT_TRUE(second.inits.empty());
    EXPECT_EQ(second.fills, std::vector<int>{kPageMain});
    EXPECT_EQ(first.deselects, 1);
    EXPECT_FALSE(first.HasFlags(ObjectFlags::Selected));
    Show(&second); // the object already shown
    // Showing the object that is already up does nothing more: the count stays at one.
    EXPECT_EQ(second.fills.size(), 1u);
}

TEST_F(PropertyPanelTest, TypingReachesTheObjectAndARefreshLeavesTheTypedEditAlone) {
    Show(&first);
    QLineEdit* typed = Edit(kEditTyped);
    typed->setFocus();
    QTest::keyClicks(typed, "7");
    EXPECT_EQ(FocusedPanelEditId, kEditTyped);
    EXPECT_EQ(Count(first.heard, kEditTyped, kNotifySetFocus), 0); // the panel keeps that
    EXPECT_EQ(Count(first.heard, kEditTyped, kNotifyTextChange), 1);

    first.value = 2.0f;
    main->GetFrameBar().SetFrame(5); // a frame change refreshes the panel
    // The fill offers 2.00 to the first edit too, but that one has the focus and keeps "1.50" with
    // the typed 7 behind it. The other edit takes the new value, 2 times 2.
    EXPECT_EQ(first.fills.back(), -1);
    EXPECT_EQ(typed->text(), "1.507");
    EXPECT_EQ(Edit(kEditOther)->text(), "4.00");
    // Text set by code changed the other edit; the object does not hear of it.
    EXPECT_EQ(Count(first.heard, kEditOther, kNotifyTextChange), 0);

    auto* checks = qobject_cast<QListWidget*>(Page().GetDlgItem(kChecksList));
    ASSERT_EQ(checks->count(), 1);
    // Unlike text set by code, a check set by code is reported to the object.
    checks->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(first.heard.back(), std::make_pair(kChecksList, kNotifyCheckChange));
}

TEST_F(PropertyPanelTest, AnUpDownClickCommitsTheEditBeingTypedInFirst) {
    Show(&first);
    Page().SetSpinRange(kSpinTyped, 0, 10);
    Page().SetSpinPos(kSpinTyped, 1);
    QLineEdit* typing = Edit(kEditOther);
    typing->setFocus();
    QTest::keyClicks(typing, "9");
    // Drops what the typing caused, so that the list begins with the click on the arrow.
    first.heard.clear();
    QToolButton* up = Page().GetDlgItem(kSpinTyped)->findChildren<QToolButton*>()[0];
    QTest::mouseClick(up, Qt::LeftButton);
    ASSERT_FALSE(first.heard.empty());
    // The order is the point: the edit being typed in loses the focus first, so the object can
    // take its value before the spin changes another one. Then the buddy goes from 1 to 2, reports
    // its text and loses the focus in turn.
    EXPECT_EQ(first.heard.front(), std::make_pair(kEditOther, kNotifyKillFocus));
    EXPECT_EQ(Count(first.heard, kEditTyped, kNotifyTextChange), 1); // the buddy, while focused
    EXPECT_EQ(first.heard.back(), std::make_pair(kEditTyped, kNotifyKillFocus));
    EXPECT_EQ(Edit(kEditTyped)->text(), "2");
    EXPECT_EQ(FocusedPanelEditId, 0);
    EXPECT_EQ(typing->text(), "3.009");
}

TEST_F(PropertyPanelTest, EachClassReopensOnItsLastTabAndPagesComeForwardByKey) {
    Show(&first);
    Panel().TabCtrl().TabBar().setCurrentIndex(1); // as the user's click does
    EXPECT_EQ(first.inits.back(), kPageMore);
    // A class with another table takes over the panel, so coming back has to build the first
    // class's page again, on the tab it was left on.
    Show(&other);
    EXPECT_EQ(Tabs().size(), 1u);
    Show(&first);
    EXPECT_EQ(Panel().TabCtrl().GetCurSel(), 1);
    EXPECT_EQ(first.inits.back(), kPageMore);
    EXPECT_EQ(first.fills.back(), kPageMore);

    Panel().TabCtrl().SelectPageByKey(kPageMain);
    EXPECT_EQ(Panel().TabCtrl().GetCurSel(), 0);
    EXPECT_EQ(first.inits.back(), kPageMain);
    const std::size_t made = first.inits.size();
    Panel().TabCtrl().SelectPageByKey(kPageMain); // already in front
    Panel().TabCtrl().SelectPageByKey(4242);      // no such page
    EXPECT_EQ(first.inits.size(), made);

    // A remembered tab past the table's end opens the first.
    Show(&other);
    // The table has two entries, so 7 is out of range. It is set while the other class is shown,
    // because going between objects of one table only refreshes the values and would not look at
    // the remembered tab.
    Panel().SetLastTab(kTwoPages, 7);
    Show(&first);
    EXPECT_EQ(Panel().TabCtrl().GetCurSel(), 0);
}

TEST_F(PropertyPanelTest, EnterAndEscapeInAPageCommitButLeaveItOpen) {
    Show(&first);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QLineEdit* edit = Edit(kEditTyped);
        edit->setFocus();
        QTest::keyClicks(edit, "1");
        first.heard.clear();
        QTest::keyClick(edit, key);
        const int button = key == Qt::Key_Return ? kIdOk : kIdCancel;
        // Each key arrives as a click on a button the page does not have, followed by the edit's
        // loss of focus, which commits the text. The page must survive both, so the second key
        // works on the same edit.
        EXPECT_EQ(first.heard, (std::vector<std::pair<int, int>>{{button, kNotifyClicked},
                                                                 {kEditTyped, kNotifyKillFocus}}));
        EXPECT_EQ(Edit(kEditTyped), edit);
        EXPECT_TRUE(Page().isVisible());
    }
}

TEST_F(PropertyPanelTest, TheWellsChosenColourAndOwnerDrawingGoToTheObject) {
    Show(&first);
    ModalScript script;
    // Queued before the click, because the click returns only when the colour dialog has closed.
    script.Run([](QDialog& chooser) {
        auto& colours = dynamic_cast<QColorDialog&>(chooser);
        colours.setCurrentColor(QColor(255, 0, 1));
        colours.accept();
    });
    static_cast<QAbstractButton*>(Page().GetDlgItem(kWell))->click();
    EXPECT_EQ(first.heard.back(), std::make_pair(kWell, kNotifyWellColor));
    // The colour is stored with red in the lowest byte: red 255, green 0 and blue 1 give 0x0100ff.
    EXPECT_EQ(GetPropertyDialog().GetWellColor(kWell), 0x0100ffu);

    // Grabbing the control paints it into a pixmap at once, so the object's drawing is called
    // without waiting for a paint event.
    Page().GetDlgItem(kDrawn)->grab();
    EXPECT_EQ(first.drawn.back(), kDrawn);
    EXPECT_TRUE(first.drewOnTarget);
}

TEST_F(PropertyPanelTest, APageIdOfZeroKeepsThePageAndAMissingTemplateShowsEmpty) {
    Show(&first);
    QWidget* edit = Edit(kEditTyped);
    PanelObject zero{kPageZero, 1, 0.0f};
    Show(&zero);
    EXPECT_EQ(Edit(kEditTyped), edit);
    EXPECT_EQ(zero.fills, std::vector<int>{0});

    PanelObject missing{kNoTemplate, 1, 0.0f};
    Show(&missing);
    EXPECT_EQ(Page().GetDlgItem(kEditTyped), nullptr);
    // The object is asked to set up its page even though no template was found, so such a method
    // must cope with controls that do not exist.
    EXPECT_EQ(missing.inits, std::vector<int>{kPageMissing});
    // The object is local to this test and is gone before TearDown clears the project's pointer,
    // so it is cleared here.
    project.SetCurrentObject(nullptr);
}

} // namespace
