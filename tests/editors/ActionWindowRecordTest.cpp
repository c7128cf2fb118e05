// Action windows in project files: the records a project's window placements keep of them,
// read back into windows, the records that name what the project lacks, and a renamed action.
#include "ActionWindowFixture.h"

#include "framework/CMDIChildWnd.h"
#include "shell/core/OpenDocuments.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Studio.prj with a window-placements section of `records` before its end.
std::string StudioWithRecords(const std::string& studio, const std::string& records) {
    const std::size_t end = studio.find("[ENDPROJECT]");
    return studio.substr(0, end) + "[WINDOWPLACEMENTS]\r\n" + records +
           "[ENDWINDOWPLACEMENTS]\r\n" + studio.substr(end);
}

std::string RecordLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class ActionWindowRecordTest : public ActionWindowFixture {
protected:
    // A copy of Studio.prj that holds `records`, opened in place of the project.
    void ReopenWith(const std::string& records) {
        const std::string studio = ReadWholeFile(folder.Path() / "Studio.prj");
        const std::filesystem::path path = folder.Path() / "Records.prj";
        std::ofstream(path, std::ios::binary) << StudioWithRecords(studio, records);
        ASSERT_TRUE(OpenProjectFile(String(path.c_str())));
        QApplication::processEvents();
    }
    std::vector<CActionView*> ActionViews() const {
        std::vector<CActionView*> views;
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
                if (auto* action = dynamic_cast<CActionView*>(frame->GetActiveView()))
                    views.push_back(action);
        return views;
    }
    static int ActionDocuments() {
        int count = 0;
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            count += dynamic_cast<CActionDoc*>(open) != nullptr;
        return count;
    }
};

TEST_F(ActionWindowRecordTest, ARecordReopensItsWindowInItsModeAtItsZoom) {
    ASSERT_NO_FATAL_FAILURE(ReopenWith(
        RecordLines({"[ACTIONWINDOW]", "Name=Lift.act", "FigureName=Box.mdl", "CurrentView=0",
                     "Mode=3", "FrontView=2 -10 5", "WindowPosition=0 1 -1 -1 -1 -1 10 10 330 250",
                     "[ENDWINDOW]", "[ACTIONWINDOW]", "Name=Lift.act", "FigureName=Box.mdl",
                     "CurrentView=2", "Mode=4", "[ENDWINDOW]"})));
    const std::vector<CActionView*> views = ActionViews();
    ASSERT_EQ(views.size(), 2u);
    // Two records of one action: two windows on one document.
    EXPECT_EQ(views[0]->GetDocument(), views[1]->GetDocument());
    EXPECT_EQ(ActionDocuments(), 1);
    const RenderInfo& first = *views[0]->renderInfo;
    EXPECT_TRUE(first.viewMode.IsMode(kViewModeMuscle));
    EXPECT_EQ(first.viewKind, 0);
    EXPECT_FLOAT_EQ(first.Zoom(), 2);
    EXPECT_FLOAT_EQ(first.panX, -10);
    EXPECT_EQ(CMDIChildWnd::FrameOfView(views[0])->geometry(), QRect(10, 10, 320, 240));
    EXPECT_TRUE(views[1]->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    EXPECT_EQ(views[1]->renderInfo->viewKind, 2);

    // Saved, the project records both windows again, with the model they show.
    Project* project = GetCurrentProject();
    project->SetName(String((folder.Path() / "Saved.prj").string().c_str()));
    project->SetFlags(ObjectFlags::HasFile);
    ASSERT_TRUE(project->SaveFile());
    const std::string saved = ReadWholeFile(folder.Path() / "Saved.prj");
    EXPECT_NE(saved.find("[ACTIONWINDOW]\r\nName=Lift.act\r\nFigureName=Box.mdl\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\r\nMode=3\r\n"), std::string::npos);

    // Renaming the action renames its window.
    auto* renamed = dynamic_cast<ActionCache*>(
        GetCurrentProject()->FindInTreeByTitle(String("Lift"), ActionCache::kTypeId));
    ASSERT_NE(renamed, nullptr);
    renamed->SetName(String((folder.Path() / "Raise.act").string().c_str()));
    QApplication::processEvents();
    EXPECT_TRUE(CMDIChildWnd::FrameOfView(views[0])->windowTitle().contains("Raise"))
        << CMDIChildWnd::FrameOfView(views[0])->windowTitle().toStdString();
}

TEST_F(ActionWindowRecordTest, RecordsOutOfOrderOrNamingWhatTheProjectLacksOpenNothing) {
    ASSERT_NO_FATAL_FAILURE(ReopenWith(RecordLines(
        {"[ACTIONWINDOW]", "Name=Missing.act", "FigureName=Box.mdl", "Mode=3", "[ENDWINDOW]",
         "[ACTIONWINDOW]", "Name=Lift.act", "FigureName=Missing.mdl", "Mode=3", "[ENDWINDOW]",
         // FigureName first: no action is known when the model is named.
         "[ACTIONWINDOW]", "FigureName=Box.mdl", "Name=Lift.act", "Mode=3", "[ENDWINDOW]",
         // A label before the window exists has no view to go to; the record still opens.
         "[ACTIONWINDOW]", "Mode=3", "Name=Lift.act", "FigureName=Box.mdl", "CurrentView=1",
         "[ENDWINDOW]",
         // No ENDWINDOW: the next record's header ends this one.
         "[ACTIONWINDOW]", "Name=Nothing.act", "FigureName=Box.mdl", "[ACTIONWINDOW]",
         "Name=Lift.act", "FigureName=Box.mdl", "CurrentView=4", "[ENDWINDOW]"})));
    const std::vector<CActionView*> views = ActionViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->renderInfo->viewKind, 1);
    EXPECT_TRUE(views[0]->renderInfo->viewMode.IsMode(kViewModeSkeletal));
    EXPECT_EQ(views[1]->renderInfo->viewKind, 4);
    EXPECT_EQ(ActionDocuments(), 1);
}

} // namespace
