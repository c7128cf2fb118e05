// The model window as a person uses it, off screen: the selection of control points and
// choosing a model in the select-model dialog. The model of tests/data/modeler/Selection.mdl
// has an open spline (points 1-3), a closed one (4-6) and a stack of three points (8, 11, 14)
// where three splines cross.
#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "app/Project.h"
#include "app/ui/core/OpenDocuments.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "modeler/CFigureDoc.h"
#include "modeler/CFigureView.h"
#include "modeler/ui/CSelectObjectDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ModelViewInput : public ProgramWindowFixture {
protected:
    void TearDown() override {
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The program on the selection model, its one model window with a 640x480 view.
    void StartOnSelection() {
        StartProgram(TestDataPath("modeler/Selection.mdl").string());
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if ((document = dynamic_cast<CFigureDoc*>(open)))
                break;
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
    }
    ControlPoint* Point(std::uint32_t cpid) {
        ControlPoint* found = nullptr;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            if (point->cpid == cpid)
                found = point;
        });
        EXPECT_NE(found, nullptr) << cpid;
        return found;
    }
    GroupObject* Group() { return GetCurrentProject()->GetCurrentGroup(); }
    // The identifiers of the current group's points, in its order; empty without a group.
    std::vector<std::uint32_t> Selected() {
        std::vector<std::uint32_t> ids;
        for (ListNode* node = Group() ? Group()->controlPoints : nullptr; node; node = node->next)
            ids.push_back(node->item->cpid);
        return ids;
    }
    int GroupsOfModel() {
        int count = 0;
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            count += child->GetTypeId() == kTypeGroupObject;
        return count;
    }

    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
};

using Ids = std::vector<std::uint32_t>;

TEST_F(ModelViewInput, PointsMakeATemporaryGroupThatLeavesWithItsDeselection) {
    StartOnSelection();
    document->SetCurrentControlPoint(Point(2), 1);
    ASSERT_NE(Group(), nullptr);
    EXPECT_STREQ(Group()->GetName().CStr(), "Untitled");
    EXPECT_TRUE(Group()->options & kGroupTemporary);
    EXPECT_NE(Group()->GetTreeItem(), 0u);
    EXPECT_EQ(Selected(), Ids({2}));
    EXPECT_EQ(GetCurrentControlPoint(), Point(2));
    EXPECT_TRUE(model->modelFlags & kModelSplinePicking);

    // A point already in the group is not taken twice.
    ListNode* list = nullptr;
    AddCPToList(list, Point(1), false);
    AddCPToList(list, Point(2), false);
    document->MakeGroupFromCPs(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Selected(), Ids({2, 1}));
    EXPECT_TRUE(Point(1)->flags & CP_IN_LIST);

    GetCurrentProject()->DeselectCurrentObject(true);
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(GroupsOfModel(), 0);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    EXPECT_FALSE(Point(1)->flags & CP_IN_LIST);

    // A segment's Select Control Points reaches the model window through the workspace.
    auto* segment = dynamic_cast<SegmentCache*>(model->GetFirstChild());
    ASSERT_NE(segment, nullptr);
    segment->HandleCommand(32873, 0);
    EXPECT_EQ(Selected().size(), 15u);
    EXPECT_EQ(GroupsOfModel(), 1);
}

TEST_F(ModelViewInput, TheStackAtTheCurrentPointJoinsAndLeavesTheSelection) {
    StartOnSelection();
    document->SetCurrentControlPoint(Point(11), -1);
    document->GroupCurrentSpline(true);
    EXPECT_EQ(Selected(), Ids({11, 8, 14}));
    // Asked with the other answer, the stack leaves and no point stays current.
    document->GroupCurrentSpline(false);
    EXPECT_EQ(Selected(), Ids());
    EXPECT_NE(Group(), nullptr);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    for (std::uint32_t id : {8u, 11u, 14u})
        EXPECT_FALSE(Point(id)->flags & CP_IN_LIST) << id;
}

QPushButton* DialogButton(QDialog& dialog, int id) {
    return qobject_cast<QPushButton*>(static_cast<CDialog&>(dialog).GetDlgItem(id));
}

TEST_F(ModelViewInput, TheSelectModelDialogListsModelsByFileNameAndNeedsAChoice) {
    StartProgram(TestDataPath("modeler/Selection.mdl").string());
    ObjectCacheContainer* objects = GetCurrentProject()->GetObjectsFolder();
    FigureCache* selection = dynamic_cast<FigureCache*>(objects->GetFirstChild());
    ASSERT_NE(selection, nullptr);
    objects->NewCamera(false);
    FigureCache* second = objects->NewModel(false);
    ASSERT_NE(second, nullptr);

    ModalScript script;
    QStringList listed;
    script.Run([&](QDialog& dialog) {
        auto& select = static_cast<CDialog&>(dialog);
        auto* list = qobject_cast<QListWidget*>(select.GetDlgItem(kSelectModelList));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        EXPECT_EQ(list->currentRow(), 0);
        // OK with nothing chosen keeps the dialog open; a double click chooses.
        select.SetCurSel(kSelectModelList, -1);
        DialogButton(dialog, kIdOk)->click();
        EXPECT_TRUE(dialog.isVisible());
        select.SetCurSel(kSelectModelList, 1);
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_EQ(RunSelectModelDialog(), second);
    EXPECT_EQ(listed, QStringList({"Selection.mdl", QString(second->GetName().CStr())}));
    EXPECT_EQ(script.Shown(), QStringList({"Choose A Model To Use"}));

    script.Cancel();
    EXPECT_EQ(RunSelectModelDialog(), nullptr);
}

} // namespace
