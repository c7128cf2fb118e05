// Choreography windows in project files: CHORWINDOW records read back into windows, records
// naming what the project lacks, and a window saved looking through a camera.
#include "ChorWindowFixture.h"

#include "choreography/Camera.h"
#include "framework/CMDIChildWnd.h"
#include "shell/core/OpenDocuments.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ChorWindowRecordTest : public ChorWindowFixture {
protected:
    // A copy of Studio.prj with `lines` as its window placements, opened in place of the
    // project.
    void ReopenWithChorRecords(const std::vector<std::string>& lines) {
        std::string records;
        for (const std::string& line : lines)
            records += line + "\r\n";
        const std::string studio = ReadWholeFile(folder.Path() / "Studio.prj");
        const std::size_t end = studio.find("[ENDPROJECT]");
        const std::filesystem::path path = folder.Path() / "ChorRecords.prj";
        std::ofstream(path, std::ios::binary) << studio.substr(0, end) + "[WINDOWPLACEMENTS]\r\n" +
                                                     records + "[ENDWINDOWPLACEMENTS]\r\n" +
                                                     studio.substr(end);
        ASSERT_TRUE(OpenProjectFile(String(path.c_str())));
        QApplication::processEvents();
    }
    std::vector<CChorView*> ChorViews() const {
        std::vector<CChorView*> views;
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList(QMdiArea::StackingOrder))
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
                if (auto* each = dynamic_cast<CChorView*>(frame->GetActiveView()))
                    views.push_back(each);
        return views;
    }
    static int ChorDocuments() {
        int count = 0;
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            count += dynamic_cast<CChorDoc*>(open) != nullptr;
        return count;
    }
};

TEST_F(ChorWindowRecordTest, TwoRecordsGiveTwoWindowsOnOneDocumentAndMissingChoreographiesNone) {
    ASSERT_NO_FATAL_FAILURE(ReopenWithChorRecords(
        {"[CHORWINDOW]", "Name=Missing.cho", "Mode=1", "[ENDWINDOW]",
         // A label before the Name has no view to go to; the record still opens.
         "[CHORWINDOW]", "CurrentView=0", "Name=Stage.cho", "Mode=5", "CurrentView=2",
         "WindowPosition=0 1 -1 -1 -1 -1 10 10 330 250", "[ENDWINDOW]",
         // No ENDWINDOW: the next record's header ends this one.
         "[CHORWINDOW]", "Name=Stage.cho", "Mode=1", "[CHORWINDOW]", "Name=Gone.cho",
         "[ENDWINDOW]"}));
    const std::vector<CChorView*> views = ChorViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->GetDocument(), views[1]->GetDocument());
    EXPECT_EQ(ChorDocuments(), 1);
    EXPECT_TRUE(views[0]->renderInfo->viewMode.IsMode(kViewModeDirecting));
    EXPECT_EQ(views[0]->renderInfo->viewKind, 2);
    EXPECT_EQ(CMDIChildWnd::FrameOfView(views[0])->geometry(), QRect(10, 10, 320, 240));
    EXPECT_TRUE(views[1]->renderInfo->viewMode.IsMode(kViewModeModeling));
}

// The fuzz seed of choreography-window records, beside the examples it names: only the records
// naming Stage open, hostile values change nothing that was read well.
TEST_F(ChorWindowRecordTest, TheSeedsHostileAndCutRecordsOpenOnlyWhatTheyNameWell) {
    const std::filesystem::path path = folder.Path() / "ChorWindows.prj";
    std::filesystem::copy_file(TestDataPath("app/ChorWindows.prj"), path);
    ASSERT_TRUE(OpenProjectFile(String(path.c_str())));
    QApplication::processEvents();
    const std::vector<CChorView*> views = ChorViews();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(ChorDocuments(), 1);
    // Bottom first; the workbook shows the window whose record says it was the one shown, the
    // hostile record's, over the cut record's opened after it.
    const int kinds[] = {100, 0, 4, 0};
    for (std::size_t index = 0; index < views.size(); ++index) {
        const RenderInfo& context = *views[index]->renderInfo;
        EXPECT_EQ(context.viewKind, kinds[index]) << index;
        EXPECT_TRUE(context.viewMode.IsMode(kViewModeDirecting)) << index;
        EXPECT_TRUE(std::isfinite(context.Zoom()) && context.Zoom() > 0) << index;
    }
    EXPECT_TRUE(views[2]->renderInfo->HasFlag(kRenderWireframe));
}

TEST_F(ChorWindowRecordTest, AWindowSavedThroughACameraReopensThroughIt) {
    Chor* stage = Stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
    ASSERT_TRUE(main->SendCommand(kCommandCameraView));
    ASSERT_EQ(ViewKind(), 100);
    Project* project = GetCurrentProject();
    const std::filesystem::path saved = folder.Path() / "Saved.prj";
    project->SetName(String(saved.string().c_str()));
    project->SetFlags(ObjectFlags::HasFile);
    ASSERT_TRUE(project->SaveFile());
    const std::string text = ReadWholeFile(saved);
    EXPECT_NE(text.find("[CHORWINDOW]\r\nName=Stage.cho\r\nCurrentView=100\r\nMode=5\r\n"),
              std::string::npos)
        << text;

    ASSERT_TRUE(OpenProjectFile(String(saved.string().c_str())));
    QApplication::processEvents();
    const std::vector<CChorView*> views = ChorViews();
    ASSERT_EQ(views.size(), 1u);
    const RenderInfo& context = *views[0]->renderInfo;
    EXPECT_EQ(context.viewKind, 100);
    EXPECT_TRUE(context.viewMode.IsMode(kViewModeDirecting));
    EXPECT_NE(context.camera, nullptr);
    EXPECT_GT(context.Zoom(), 0.0f);
}

} // namespace
