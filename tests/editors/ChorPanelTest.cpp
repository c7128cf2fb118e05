// A choreography's pages, context-menu commands and names in the running program, off screen:
// the General and File pages, Save greyed and Save's recent file, the windows renamed with it, a
// new model switching the window to Modeling mode, and the Options sheet's Choreography page.
#include "ChorWindowFixture.h"
#include "MenuStateRecorder.h"
#include "ModalScript.h"

#include "TestSupport.h"
#include "animation/Action.h"
#include "animation/DopeSheet.h"
#include "app/VeskApp.h"
#include "framework/CMDIChildWnd.h"
#include "model/Figure.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/ChorViewPreferences.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// The same number looks Save up in the recorded menu and is sent through HandleCommand, so the
// greyed state and the command under test belong to one item.
constexpr int kChorPanelSave = 32904;
constexpr int kChorPanelNewModel = 32907;

// ShowChorPage has to run before the other panel helpers, because they look controls up by id in
// whatever dialog the property panel shows at that moment.
class ChorPanelTest : public ChorWindowFixture {
protected:
    // The object's pages with the tab of `dialogId` selected.
    void ShowChorPage(VeskObject* object, int dialogId) {
        // ShowObjectProperties takes no object, so the one whose pages are wanted is made current
        // first.
        GetCurrentProject()->SetCurrentObject(object);
        main->ShowObjectProperties();
        const PropertyPageEntry* pages = object->GetPropertyPages();
        // Tabs stand in the order of the object's page entries, so an entry's index is also its
        // tab's index. An id the object doesn't have selects nothing, and the assertion after the
        // loop then stops the test.
        for (int index = 0; index < object->GetPropertyPageCount(); ++index)
            if (pages[index].dialogId == dialogId)
                main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        ASSERT_EQ(GetPropertyDialog().ShownPageId(), dialogId);
    }
    QWidget* PanelControl(int id) { return main->PropertyPanel().Dialog().GetDlgItem(id); }
    // A control that is missing or is no button reads as unchecked, so a true answer also proves
    // that the button is there.
    bool Checked(int id) {
        auto* button = qobject_cast<QAbstractButton*>(PanelControl(id));
        return button && button->isChecked();
    }
    // The click lands 4 pixels from the left edge at half height, on the button's mark: a radio
    // button or check box can be wider than its label, and a click in the empty part to the right
    // would not toggle it.
    void ClickPanel(int id) {
        auto* button = qobject_cast<QAbstractButton*>(PanelControl(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QApplication::processEvents();
    }
    // The menu is built anew for each call, so the answer follows the present state. A menu
    // without a Save item makes at() throw instead of passing for a greyed one.
    bool SaveEnabled(Chor& chor) {
        MenuStateRecorder menu;
        chor.UpdateMenu(menu);
        return menu.enabledItems.at(kChorPanelSave);
    }
};

TEST_F(ChorPanelTest, TheGeneralPageShowsTheLengthAndTheFilePageWhereTheChoreographyIsKept) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowChorPage(chor, 193));
    const QTabBar& tabs = main->PropertyPanel().TabCtrl().TabBar();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "General");
    EXPECT_EQ(tabs.tabText(1), "File");
    auto* length = qobject_cast<QLineEdit*>(PanelControl(1415));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->text(), "1.00");

    // Embedded, without a file of its own: nothing about a file can be chosen.
    ASSERT_NO_FATAL_FAILURE(ShowChorPage(chor, 208));
    EXPECT_TRUE(Checked(1142));
    EXPECT_FALSE(PanelControl(1141)->isEnabled());
    EXPECT_FALSE(PanelControl(1161)->isEnabled());
    EXPECT_FALSE(SaveEnabled(*chor));

    // With a file of its own it can leave the project file and come back.
    chor->SetFlags(ObjectFlags::HasFile);
    // Starting unmodified lets the later IsModified check prove that the click itself set the
    // mark.
    chor->ClearModified();
    // The page was filled before the choreography had its file flag. Without filling it again,
    // button 1141 would stay disabled and swallow the click.
    chor->FillPropertyPanel(-1);
    ClickPanel(1141);
    EXPECT_FALSE(chor->IsEmbedded());
    EXPECT_TRUE(chor->IsModified());
    EXPECT_TRUE(PanelControl(1161)->isEnabled());
    EXPECT_TRUE(Checked(1139));
    // Save needs both conditions that the click brought about: the choreography is outside the
    // project file and it is modified.
    EXPECT_TRUE(SaveEnabled(*chor));
    ClickPanel(1142);
    EXPECT_TRUE(chor->IsEmbedded());
    EXPECT_FALSE(PanelControl(1161)->isEnabled());
}

TEST_F(ChorPanelTest, SaveIsGreyedUntilSomethingChangesAndHeadsTheRecentFiles) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_FALSE(stage->IsEmbedded());
    EXPECT_FALSE(SaveEnabled(*stage));
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    EXPECT_FALSE(UpdateOf(*chorDoc, 57603).enabled);

    // The mark is set on a placed model, not on the choreography, so this also checks that a
    // change in a child reaches the owner that is saved.
    Placed(*stage, "Shortcut to Box (2)")->SetModified();
    EXPECT_TRUE(SaveEnabled(*stage));
    EXPECT_TRUE(UpdateOf(*chorDoc, 57603).enabled);
    ASSERT_EQ(stage->HandleCommand(kChorPanelSave, 0), 1);
    ASSERT_TRUE(GetApp().RecentFiles);
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), stage->GetName().CStr());
    // Saving clears the modified mark, which greys the item again.
    EXPECT_FALSE(SaveEnabled(*stage));
}

TEST_F(ChorPanelTest, RenamingTheChoreographyRenamesItsWindows) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*chor));
    ASSERT_TRUE(chor->CanRename());
    chor->Rename(String("Dance"));
    QApplication::processEvents();
    EXPECT_EQ(chorDoc->GetPathName(), "Dance");
    // Only the start of the title is compared, since the frame may add text of its own after the
    // name.
    const QString title = CMDIChildWnd::FrameOfView(chorView)->windowTitle();
    EXPECT_TRUE(title.startsWith("Dance")) << title.toStdString();
}

TEST_F(ChorPanelTest, NewModelPlacesAFigureAndSwitchesTheOpenWindowToModelingMode) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ASSERT_TRUE(chorView->renderInfo->viewMode.IsMode(kViewModeDirecting));
    ASSERT_EQ(stage->HandleCommand(kChorPanelNewModel, 0), 1);
    QApplication::processEvents();
    // The command returns only 1 for handled, so the new figure is read from the choreography, and
    // the document must have taken that same figure as its own.
    Figure* placed = stage->firstFigure;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(chorDoc->figure, placed);
    EXPECT_TRUE(chorView->renderInfo->viewMode.IsMode(kViewModeModeling));
    EXPECT_EQ(ActionTools().size(), 15u); // the modeling tools, Fonts the last
}

TEST_F(ChorPanelTest, TheChoreographyPageStartsWithoutMarkersAndSetsTheGridOfEveryView) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    // The grid settings are globals shared by the whole program, so their values are kept here and
    // put back at the end for the tests that follow.
    const std::int32_t gridOn = ChorGridOn;
    const float spacing = ChorGridSpacing;
    EXPECT_EQ(ChorDisplayMarkers, 0);
    // Starts as true so that the check after the command fails if the script never reached the
    // page.
    bool markersShown = true;
    ModalScript script;
    // The sheet is modal and SendCommand returns only once it closes, so the script that operates
    // it must be in place beforehand.
    script.Run([&](QDialog& dialog) {
        auto* sheet = dynamic_cast<CVK3DPropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePage(kOptionsChoreographyPage));
        CSettingsPropertyPage& page = sheet->Page(kOptionsChoreographyPage);
        markersShown = qobject_cast<QAbstractButton*>(page.GetDlgItem(1369))->isChecked();
        // A click toggles the grid instead of setting it, so the expected state is the opposite of
        // the one kept: from 1 the grid must go to 0, and from 0 to on.
        qobject_cast<QAbstractButton*>(page.GetDlgItem(1367))->click();
        qobject_cast<QLineEdit*>(page.GetDlgItem(1368))->setText("250");
        sheet->PressOK();
    });
    ASSERT_TRUE(main->SendCommand(32817));
    EXPECT_FALSE(markersShown);
    EXPECT_EQ(ChorGridOn != 0, gridOn == 0);
    EXPECT_FLOAT_EQ(ChorGridSpacing, 250.0f);
    // The open view is asked as well as the globals, because the new settings must reach windows
    // that already exist.
    EXPECT_EQ(chorView->renderInfo->IsGridOn(), gridOn == 0);
    EXPECT_FLOAT_EQ(chorView->renderInfo->GetGridSpacing(), 250.0f);
    ChorGridOn = gridOn;
    ChorGridSpacing = spacing;
}

} // namespace

namespace {

constexpr int kPlacedNewAction = 32895;
constexpr int kPlacedImportAction = 32896;
constexpr int kPlacedImportDopeSheet = 33059;

using ChorPlacedActionsTest = ChorPanelTest;

TEST_F(ChorPlacedActionsTest, NewActionOpensTheActionEditorOnItWithThePlacedModel) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    auto* box2 = dynamic_cast<Figure*>(Placed(*stage, "Shortcut to Box (2)"));
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->HandleCommand(kPlacedNewAction, 0), 1);
    QApplication::processEvents();
    auto* opened = dynamic_cast<CActionDoc*>(main->MDIGetActive()->GetActiveView()->GetDocument());
    ASSERT_NE(opened, nullptr);
    ActionCache* made = opened->GetActionCache();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTitle().CStr(), "Action1");
    EXPECT_NE(opened->GetRootObject(), nullptr);
    bool placedOnBox = false;
    // The whole list is searched, so the test doesn't depend on where among the model's actions
    // the new one is put.
    for (Action* action = box2->firstAction; action; action = action->NextAction())
        placedOnBox |= action->cache == made;
    EXPECT_TRUE(placedOnBox);
    // The editor's figure is compared by its model, not with box2 itself: it need only show the
    // same model as the placed one.
    EXPECT_EQ(opened->figure ? opened->figure->GetModel() : nullptr, box);
}

TEST_F(ChorPlacedActionsTest, ImportedActionsAndDopeSheetsGrowTheSceneToTheirEnd) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    Figure* placed = chor->NewModel();
    ASSERT_NE(placed, nullptr);
    ASSERT_FLOAT_EQ(chor->frameCount, 1.0f);

    ModalScript script;
    // A cancelled file dialog still counts as a handled command, but must leave the model without
    // an action.
    script.Cancel();
    EXPECT_EQ(placed->HandleCommand(kPlacedImportAction, 0), 1);
    EXPECT_EQ(placed->firstAction, nullptr);

    // The answer is queued before the command, which opens the file dialog and waits for it.
    script.ChooseFile(QString::fromStdString(TestDataPath("animation/Blink.dps").string()));
    EXPECT_EQ(placed->HandleCommand(kPlacedImportDopeSheet, 0), 1);
    ASSERT_NE(dynamic_cast<DopeSheet*>(placed->firstAction), nullptr);
    EXPECT_FLOAT_EQ(chor->frameCount, 20.0f);

    script.ChooseFile(QString::fromStdString((folder.Path() / "Walk.act").string()));
    EXPECT_EQ(placed->HandleCommand(kPlacedImportAction, 0), 1);
    // The dope sheet hangs in the same list as the actions, so it and the imported action make 2:
    // the second import adds to the first and doesn't replace it.
    int actions = 0;
    for (Action* action = placed->firstAction; action; action = action->NextAction())
        ++actions;
    EXPECT_EQ(actions, 2);
    // The length has gone from 1 to 20 with the dope sheet and now to 30 with the action.
    EXPECT_FLOAT_EQ(chor->frameCount, 30.0f);
    // Zero makes the next draw evaluate the scene again, so that the imported motion shows.
    EXPECT_EQ(chor->lastEvaluatedTime, 0.0f);
}

} // namespace
