// The program started off screen on a scratch copy of the example project, with Lift's action
// window open on Box: what the action-window tests start from.
#pragma once

#include "ProgramWindowFixture.h"

#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "model/FigureCache.h"
#include "platform/PropertyDialog.h"
#include "render/RenderInfo.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class ActionWindowFixture : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Studio.prj").string()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        lift = dynamic_cast<ActionCache*>(project->FindInTreeByTitle(String("Lift"), 0));
        box = dynamic_cast<FigureCache*>(project->FindInTreeByTitle(String("Box"), 0));
        ASSERT_TRUE(lift && box);
    }
    void TearDown() override {
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        // The project the test changed closes unsaved.
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // Lift's window, opened as Edit opens it.
    void OpenLift() {
        document = dynamic_cast<CActionDoc*>(lift->OpenDocument());
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->HasViews());
        view = dynamic_cast<CActionView*>(document->GetViews().back());
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
    }
    SkeletalChannel* LiftChannel(const char* name) const {
        return static_cast<SkeletalChannel*>(
            lift->FindChild(String(name), SkeletalChannel::kTypeId));
    }
    // The object becomes the selection of the project tree, as a click on its item makes it.
    void SelectInTree(VeskObject* object) {
        object->SelectTreeItem();
        QApplication::processEvents();
    }
    // A double click on the object's row of the project tree, scrolled into sight first.
    void DoubleClickInTree(VeskObject* object) {
        CVeskTree* tree = GetProjectTree();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* row = tree->WidgetItem(object->GetTreeItem());
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                           tree->visualItemRect(row).center());
        QApplication::processEvents();
    }
    // The frame typed into the frame bar, then Lift's view clicked into as a person leaves the
    // edit.
    void GoToFrame(int frame) {
        CVeskEdit& edit = main->GetFrameBar().Edit();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::number(frame));
        view->GetViewWindow()->setFocus();
        QApplication::processEvents();
        ASSERT_FLOAT_EQ(document->time, frame);
    }
    // The object's pages with the tab of `dialogId` selected.
    void ShowObjectPage(VeskObject* object, int dialogId) {
        GetCurrentProject()->SetCurrentObject(object);
        main->ShowObjectProperties();
        const PropertyPageEntry* pages = object->GetPropertyPages();
        for (int index = 0; index < object->GetPropertyPageCount(); ++index)
            if (pages[index].dialogId == dialogId)
                main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        QApplication::processEvents();
        ASSERT_EQ(GetPropertyDialog().ShownPageId(), dialogId);
    }
    CommandUpdate UpdateOf(CommandTarget& target, int command) {
        CommandUpdate update;
        update.id = command;
        EXPECT_TRUE(target.HandleUpdate(update)) << command;
        return update;
    }
    // The Tools bar's buttons after its first: command and whether it is a check button.
    std::vector<std::pair<int, bool>> ActionTools() const {
        std::vector<std::pair<int, bool>> buttons;
        const QList<QAction*> actions = main->ToolsBar().actions();
        for (qsizetype i = 1; i < actions.size(); ++i)
            buttons.push_back({actions[i]->data().toInt(), actions[i]->isCheckable()});
        return buttons;
    }

    ActionCache* lift = nullptr;
    FigureCache* box = nullptr;
    CActionDoc* document = nullptr;
    CActionView* view = nullptr;
};
