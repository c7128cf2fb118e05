// Action caches and placed actions on the real property panel, off screen: what the pages'
// check boxes enable, the scale bone list, the icon button, the stride guide drawn while the
// action is selected, and a person's way from Lift's pages through Save As and Clear to the
// saved and reopened project.
#include "ChorWindowFixture.h"
#include "ModalScript.h"

#include "TestSupport.h"
#include "animation/Action.h"
#include "animation/ActionCacheContainer.h"
#include "animation/ActionIcon.h"
#include "app/Project.h"
#include "choreography/ScriptObject.h"
#include "foundation/IconButton.h"
#include "foundation/IconImage.h"
#include "framework/MenuResource.h"
#include "model/BoneCache.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Drives the property pages, menus and file commands of an action cache and of the action placed
// from it, using real mouse and key events, and checks the model behind them after each step.
// Controls are found by number on the panel's dialog at the moment of the call, so a test shows an
// object's page first and then clicks, types or reads. The tests share the fixture's `lift`, which
// the stage's placed action refers to, so a setting made on the cache can change what the placed
// action's page offers. The last test carries these edits through saving, closing and reopening
// the project.
class ActionTreePagesTest : public ChorWindowFixture {
protected:
    QWidget* PageControl(int id) { return main->PropertyPanel().Dialog().GetDlgItem(id); }
    // False covers both a control that is absent from the page and one that is greyed, directly or
    // through a disabled parent.
    bool Enabled(int id) { return PageControl(id) && PageControl(id)->isEnabled(); }
    void ClickPage(int id) {
        auto* button = qobject_cast<QAbstractButton*>(PageControl(id));
        ASSERT_NE(button, nullptr) << id;
        // The press lands near the left edge at half height, where a check box or radio button has
        // its indicator. Qt ignores clicks on the empty part of a wide check box, so its centre
        // could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QApplication::processEvents();
    }
    // The user types into the edit and moves on.
    void TypeInPage(int id, const char* text) {
        // A failed ASSERT returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        auto* edit = qobject_cast<QLineEdit*>(PageControl(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        // With everything selected the first key replaces the old text; otherwise typing "40" over
        // "30" would join the two.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab takes the focus away, which makes a QLineEdit report that editing is finished.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QStringList ComboItems(int id) {
        QStringList items;
        auto* combo = qobject_cast<QComboBox*>(PageControl(id));
        // A missing control, or one that is not a combo box, gives an empty list, so the
        // comparison with the expected names fails without a crash.
        for (int index = 0; combo && index < combo->count(); ++index)
            items << combo->itemText(index);
        return items;
    }
    // Walks from the stage to the placed box and its first action, giving null if the stage or the
    // box is missing. The result belongs to the current project, so it has to be asked for again
    // after a reopen.
    Action* LiftOnStage() {
        Chor* stage = Stage();
        ScriptObject* box = stage ? Placed(*stage, "Shortcut to Box") : nullptr;
        return box ? box->firstAction : nullptr;
    }
};

TEST_F(ActionTreePagesTest, TheCachePageEnablesByItsCheckBoxesAndListsTheUsersBones) {
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(lift, 223));
    const QTabBar& tabs = main->PropertyPanel().TabCtrl().TabBar();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "General");
    EXPECT_EQ(tabs.tabText(1), "File");
    EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(1190))->text(), "30");
    // The first group follows check box 1365 and the second follows 1389. Both start disabled, so
    // the later checks show that each box enables its own group.
    const int strideControls[] = {1435, 61405, 61406};
    const int scaleControls[] = {1019, 1020, 1364};
    for (int id : strideControls)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : scaleControls)
        EXPECT_FALSE(Enabled(id)) << id;

    ClickPage(1365);
    for (int id : strideControls)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(1435))->text(), "150.00");
    EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(61406))->text(), "15.00");

    // The placed box is Lift's user: its bones are offered.
    ClickPage(1389);
    for (int id : scaleControls)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(PageControl(1019))->isChecked());
    ASSERT_EQ(ComboItems(1364), (QStringList{"Base", "Lid"}));
    auto* combo = qobject_cast<QComboBox*>(PageControl(1364));
    combo->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to stand for the pick.
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_STREQ(lift->scaleBoneName.CStr(), "Lid");
    Bone* lid = FindBoneByName(LiftOnStage()->GetOwner(), String("Lid"));
    ASSERT_TRUE(lid && lid->definition);
    // The expected value is measured from the bone's definition with the same function. Its second
    // argument is false while 1019 is checked and true once 1020 is clicked, without choosing the
    // bone again.
    EXPECT_FLOAT_EQ(lift->scaleStandard, ScaleBoneMeasure(*lid->definition, false));
    EXPECT_GT(lift->scaleStandard, 0.0f);
    ClickPage(1020);
    EXPECT_FLOAT_EQ(lift->scaleStandard, ScaleBoneMeasure(*lid->definition, true));

    // Without users the cache's own channels are offered, its scale bone chosen among them.
    ActionCache* loose = GetCurrentProject()->GetActionsFolder()->NewActionCache(false);
    ASSERT_NE(loose, nullptr);
    for (const char* name : {"Hip", "Knee"}) {
        auto* channel = new SkeletalChannel;
        channel->SetName(String(name));
        loose->AppendChild(channel);
    }
    // The lower-case name must still select "Knee", index 1 of the list: the match ignores case.
    loose->scaleBoneName = String("knee");
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(loose, 223));
    EXPECT_EQ(ComboItems(1364), (QStringList{"Hip", "Knee"}));
    EXPECT_EQ(qobject_cast<QComboBox*>(PageControl(1364))->currentIndex(), 1);

    // The File page: an embedded action chooses no file.
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(loose, 208));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(PageControl(1142))->isChecked());
    EXPECT_FALSE(Enabled(1141));
    EXPECT_FALSE(Enabled(1161));
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(lift, 208));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(PageControl(1141))->isChecked());
    EXPECT_TRUE(Enabled(1141));
    EXPECT_TRUE(Enabled(1139));
    // 1142 embeds the action and 1141 returns it to its file. Unlike the new cache above, `lift`
    // can go back, which the last click proves.
    ClickPage(1142);
    EXPECT_TRUE(lift->IsEmbedded());
    EXPECT_FALSE(Enabled(1161));
    EXPECT_FALSE(Enabled(1143));
    ClickPage(1141);
    EXPECT_FALSE(lift->IsEmbedded());
}

TEST_F(ActionTreePagesTest, TheIconButtonShowsTheActionIconAndThePlacedPageOffersTheStride) {
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(lift, 223));
    QWidget* button = PageControl(1414);
    ASSERT_NE(button, nullptr);
    const QImage shown = button->grab().toImage();
    const std::vector<std::uint32_t> icon = IconButtonPixels(ActionIcon());
    // The icon is 32 by 32 and centred, so its corner lies 16 pixels left of and above the
    // button's middle; a button 40 wide puts it at 20 - 16 = 4.
    const int left = shown.width() / 2 - 16;
    const int top = shown.height() / 2 - 16;
    int different = 0;
    // Only the low 24 bits are compared, leaving out alpha, which a grabbed widget need not share
    // with the icon's source.
    for (int y = 0; y < IconImage::kSize; ++y)
        for (int x = 0; x < IconImage::kSize; ++x)
            if ((shown.pixel(left + x, top + y) & 0xffffff) != (icon[y * 32 + x] & 0xffffff))
                ++different;
    EXPECT_EQ(different, 0);

    Action* placed = LiftOnStage();
    ASSERT_NE(placed, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(placed, 222));
    EXPECT_FALSE(Enabled(1363));
    EXPECT_EQ(qobject_cast<QLineEdit*>(PageControl(1195))->text(), "30");
    // The stride is switched on at the cache while the placed action's page is showing, so that
    // page is refilled before its box is read.
    lift->HandleCommand(1365, kNotifyClicked);
    placed->FillPropertyPanel(-1);
    EXPECT_TRUE(Enabled(1363));
    ClickPage(1363);
    EXPECT_TRUE(placed->actionFlags & kActionUseStride);
}

TEST_F(ActionTreePagesTest, SelectingTheActionDrawsTheStrideGuideAndDeselectingLetsItGo) {
    // Sends the command of the page's stride check box straight to the cache, so no page need be
    // shown; the guide needs the stride switched on.
    lift->HandleCommand(1365, kNotifyClicked);
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    ASSERT_TRUE(view->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    SelectInTree(lift);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), lift);
    // The view is drawn whole with the guide: what it drew is the region it presented.
    const WindowRect& drawn = view->renderInfo->presentedRect;
    EXPECT_LE(drawn.left, drawn.right) << "the guide was drawn";
    ASSERT_NE(view->HeadManipulator(), nullptr);
    EXPECT_EQ(view->HeadManipulator()->object, lift);
    const QImage shown = view->GetViewWindow()->grab().toImage();
    // The picture is kept only when the variable names a folder. The folder must already exist,
    // since QImage::save does not create one.
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        shown.save(QString::fromStdString(std::string(keep) + "/LiftStrideSelected.png"), "PNG");
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            colours.insert(shown.pixel(x, y));
    // A plain background with one other colour would give two, so more than two are required.
    EXPECT_GT(colours.size(), 2u);

    SelectInTree(box);
    EXPECT_EQ(view->HeadManipulator(), nullptr);
}

// The tree's menus of the Actions folder, action caches, placed actions and muscle folders.
TEST_F(ActionTreePagesTest, TheTreesActionMenusHoldTheirCommandsInOrder) {
    // Writes a menu as one line: text, a space and the command number if it has one, then "|",
    // with a popup's items in brackets after it. A popup "Import" holding "Action" 32896 becomes
    // "Import|(Action 32896|)".
    const auto flatten = [](const MenuTemplate& menu) {
        std::string items;
        // A lambda cannot name itself, so it receives itself as `self` in order to descend into
        // popups of any depth.
        const auto add = [&items](const auto& self, const MenuTemplate& level) -> void {
            for (const MenuItemTemplate& item : level) {
                // An item with neither text nor number is a separator.
                items += item.text.empty() && !item.id ? "----" : item.text;
                if (item.id)
                    items += " " + std::to_string(item.id);
                items += "|";
                if (!item.popup.empty()) {
                    items += "(";
                    self(self, item.popup);
                    items += ")";
                }
            }
        };
        // The resource's first entry only wraps the menu; the items compared are those of its
        // popup.
        add(add, menu.at(0).popup);
        return items;
    };
    const std::pair<int, const char*> menus[] = {
        {180, "New Action 32895|Import|(Action 32896|Dope Sheet 33059|)----|Properties 32861|"},
        {181, "Edit 32903|----|Save 32904|Save As... 32905|Export... 32906|----|"
              "Import Rotoscope 32948|----|Clear 32894|----|Properties 32861|"},
        {157, "Jump To Action 32976|Edit Action 32903|----|Properties 32861|"},
        {270, "Properties 32861|"},
    };
    for (const auto& [id, expected] : menus) {
        const MenuTemplate* menu = FindMenuResource(id);
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_EQ(flatten(*menu), expected) << id;
    }
}

// Export offers "<name>.mot" beside the action's file and writes nothing.
TEST_F(ActionTreePagesTest, ExportProposesTheMotionFileBesideTheActionAndWritesNothing) {
    for (bool confirm : {true, false}) {
        ModalScript script;
        QString proposed;
        QString shownFolder;
        // The script is set before the command, because the modal dialog holds HandleCommand until
        // it is closed.
        script.Run([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            // "fileNameEdit" is the object name inside Qt's own file dialog; a native system
            // dialog has no such child.
            auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            proposed = name->text();
            shownFolder = files.directory().absolutePath();
            confirm ? dialog.accept() : dialog.reject();
        });
        // The command returns 1 whether the dialog was accepted or cancelled.
        EXPECT_EQ(lift->HandleCommand(32906, 0), 1);
        EXPECT_EQ(proposed, "Lift.mot");
        EXPECT_EQ(shownFolder.toStdString(), folder.Path().string());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Lift.mot"));
}

// Lift's stride set on its page and its use on the stage lengthened; saved as Lift2.act and
// cleared with its window open; the project saved, closed and opened again.
TEST_F(ActionTreePagesTest, AStrideAndRangeSetOnThePagesSurviveSaveAsClearAndAReopen) {
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(lift, 223));
    ClickPage(1365);
    ASSERT_NO_FATAL_FAILURE(TypeInPage(1435, "200"));
    EXPECT_FLOAT_EQ(lift->strideLength, 200);
    // The stride runs from frame 1 to frame 15, so 14 frames cover 200 units: 0.07 frames per
    // unit.
    EXPECT_FLOAT_EQ(lift->framesPerUnit, 14.0f / 200);
    const QImage panel = main->grab().toImage();
    const std::string picture = (folder.Path() / "ActionPage.png").string();
    ASSERT_TRUE(panel.save(QString::fromStdString(picture), "PNG"));
    std::set<QRgb> colours;
    // Reads the picture back from disk, so the saved file itself is tested. Every fourth pixel
    // each way is enough to tell a drawn panel from a blank one.
    const QImage reread(QString::fromStdString(picture));
    for (int y = 0; y < reread.height(); y += 4)
        for (int x = 0; x < reread.width(); x += 4)
            colours.insert(reread.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        panel.save(QString::fromStdString(std::string(keep) + "/ActionPage.png"), "PNG");

    Action* placed = LiftOnStage();
    ASSERT_NE(placed, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowObjectPage(placed, 222));
    ASSERT_NO_FATAL_FAILURE(TypeInPage(1195, "40"));
    EXPECT_EQ(placed->length, 40);

    const std::string lift2 = (folder.Path() / "Lift2.act").string();
    ModalScript saveAs;
    saveAs.ChooseFile(QString::fromStdString(lift2));
    ASSERT_EQ(lift->HandleCommand(32905, 0), 1);
    EXPECT_EQ(saveAs.Shown(), QStringList{"Save Action As"});
    // After Save As the cache's name is the full path of the new file.
    ASSERT_STREQ(lift->GetName().CStr(), lift2.c_str());
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    saveAs.Press(QMessageBox::Yes); // Clear asks first
    ASSERT_EQ(lift->HandleCommand(32894, 0), 1);
    EXPECT_EQ(lift->GetFirstChild(), nullptr);

    ASSERT_TRUE(main->SendCommand(kCommandSaveProject));
    const String projectPath((folder.Path() / "Studio.prj").string().c_str());
    // The documents are closed before the project is deleted, as they work on its objects. From
    // here the old `lift` and `placed` point to deleted objects until they are looked up again.
    CloseAllDocuments();
    delete GetCurrentProject();
    ASSERT_TRUE(OpenProjectFile(projectPath));
    QApplication::processEvents();
    lift = dynamic_cast<ActionCache*>(
        GetCurrentProject()->GetActionsFolder()->FindChildByTitle(String("Lift2"), 16));
    ASSERT_NE(lift, nullptr);
    EXPECT_TRUE(lift->options & kActionCacheHasStride);
    EXPECT_FLOAT_EQ(lift->strideLength, 200);
    EXPECT_FLOAT_EQ(lift->strideStartFrame, 1);
    EXPECT_FLOAT_EQ(lift->strideEndFrame, 15);
    // Clear came after Save As, so an empty cache here shows that saving the project kept the
    // cleared state too.
    EXPECT_EQ(lift->GetFirstChild(), nullptr);
    placed = LiftOnStage();
    ASSERT_NE(placed, nullptr);
    // The placed action must refer to the very cache in the Actions folder, not to a second copy
    // of it.
    EXPECT_EQ(placed->cache, lift);
    EXPECT_EQ(placed->length, 40);

    // The bytes are read before the second save. Loading and saving again must reproduce them
    // exactly, so a field lost or changed on the way would show.
    const std::string saved = ReadWholeFile(lift2);
    lift->SetModified();
    ASSERT_TRUE(lift->SaveFile());
    EXPECT_EQ(ReadWholeFile(lift2), saved);
}

} // namespace
