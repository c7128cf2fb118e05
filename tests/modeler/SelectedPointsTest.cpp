// Every point of tests/data/modeler/GroupBox.mdl selected in its model window: values typed on
// the Group page are each an undo step of its own, a step taken back or again leaves the model
// marked as differing from its file, and the Delete key deletes the points.
#include "ProgramWindowFixture.h"

#include "VectorExpect.h"

#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/PropertyDialog.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kTypedGroupPage = 196;
constexpr int kTypedSelectAll = 32835;
constexpr int kTypedOffsetX = 1073;
constexpr int kTypedRotateX = 1048;

class SelectedPoints : public ProgramWindowFixture {
protected:
    void SetUp() override {
        const auto copy = folder.Path() / "GroupBox.mdl";
        std::filesystem::copy_file(TestDataPath("modeler/GroupBox.mdl"), copy);
        StartProgram(copy.string());
        for (CVeskDoc* open = GetOpenDocuments().Head(); open && !document;
             open = open->nextOpenDocument)
            document = dynamic_cast<CFigureDoc*>(open);
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
        shownPanel = &GetPropertyDialog();
        panel.SetShownPageId(kTypedGroupPage);
        InstallPropertyDialog(&panel);
        view->HandleCommand(kTypedSelectAll);
        ASSERT_NE(GetCurrentProject()->GetCurrentGroup(), nullptr);
    }
    void TearDown() override {
        InstallPropertyDialog(shownPanel);
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The value typed into the page's field and the field left, as the panel reports it.
    void Type(int field, const char* value) {
        panel.SetItemText(field, value);
        GetCurrentProject()->GetCurrentGroup()->HandleCommand(field, kNotifyKillFocus);
    }
    std::vector<Vec3> Positions() {
        std::vector<Vec3> found;
        ForEachModelPoint(model->splines,
                          [&](ControlPoint* point) { found.push_back(point->position); });
        return found;
    }
    void ExpectAt(const std::vector<Vec3>& expected) {
        const std::vector<Vec3> now = Positions();
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            ExpectNear(now[i], expected[i], 1e-4f);
    }

    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
    PropertyDialogRecorder panel;
    PropertyDialogHost* shownPanel = nullptr;
};

TEST_F(SelectedPoints, EachTypedChangeIsAStepOfItsOwnAndUndoAndRedoMarkTheModel) {
    const std::vector<Vec3> start = Positions();
    Type(kTypedOffsetX, "2");
    const std::vector<Vec3> moved = Positions();
    EXPECT_NE(moved[0].x, start[0].x);
    model->ClearModified();
    Type(kTypedRotateX, "90");
    const std::vector<Vec3> turned = Positions();
    EXPECT_GT((turned[0] - moved[0]).Length(), 0.1f);
    EXPECT_TRUE(model->IsModified()) << "the turn left the model as its file";

    // Each step back takes back one typed change, the last first.
    view->OnUndo();
    ExpectAt(moved);
    view->OnUndo();
    ExpectAt(start);

    // A step taken again changes the model from what was saved.
    model->ClearModified();
    view->OnRedo();
    ExpectAt(moved);
    EXPECT_TRUE(model->IsModified()) << "a redone step left the model as its file";
    model->ClearModified();
    view->OnUndo();
    ExpectAt(start);
    EXPECT_TRUE(model->IsModified()) << "an undone step left the model as its file";
}

TEST_F(SelectedPoints, TheDeleteKeyDeletesThem) {
    ASSERT_FALSE(Positions().empty());
    QTest::keyClick(view->GetViewWindow(), Qt::Key_Delete);
    EXPECT_TRUE(Positions().empty());
}

} // namespace
