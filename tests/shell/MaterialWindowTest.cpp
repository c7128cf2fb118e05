// Material windows off screen: made by File New, by opening a material file and by a material's
// Edit; their preview; their closing with the material.
#include "TestDisplayDriver.h"
#include "TestSupport.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/D3DGABuffer.h"
#include "framework/CMDIChildWnd.h"
#include "framework/MenuResource.h"
#include "framework/ViewWindow.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNode.h"
#include "materials/MaterialNodeChannel.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/material/CMaterialDoc.h"
#include "shell/material/CMaterialView.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class MaterialWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallHostServices(&host);
        FillDefaultSchemeItems();
        RegisterDocumentTemplates(templates);
        project = CreateProject("Project1");
        folder = project->GetMaterialsFolder();
        GetApp().RecentFiles =
            std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    }
    void TearDown() override {
        CloseAllDocuments();
        delete GetCurrentProject();
        ForgetDocumentTemplates();
        GetApp().RecentFiles.reset();
        InstallHostServices(nullptr);
    }

    static CMaterialView* ViewOf(CMaterialDoc& document, std::size_t index = 0) {
        return dynamic_cast<CMaterialView*>(document.GetViews().at(index));
    }
    // The colours of the view's window as it shows now.
    static std::set<QRgb> ColoursShown(CMaterialView& view) {
        QApplication::processEvents();
        const QImage& surface = view.GetViewWindow()->Surface();
        std::set<QRgb> colours;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                colours.insert(surface.pixel(x, y) | 0xff000000u);
        return colours;
    }

    ShellHost host;
    InstalledDisplayDriver driver;
    DocTemplateList templates;
    Project* project = nullptr;
    MaterialCacheContainer* folder = nullptr;
    ScratchFolder scratch;
};

TEST_F(MaterialWindowTest, FileNewMakesAMaterialInAWindowOfItsOwn) {
    CDocTemplate* materialTemplate = GetMaterialDocTemplate();
    ASSERT_NE(materialTemplate, nullptr);
    EXPECT_EQ(materialTemplate->GetDocString(CDocTemplate::fileNewName), "Material");
    auto* document = dynamic_cast<CMaterialDoc*>(materialTemplate->OpenDocumentFile(""));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->material, nullptr);
    EXPECT_STREQ(document->material->GetName().CStr(), "Material1");
    EXPECT_EQ(document->GetPathName(), "Material1");
    EXPECT_EQ(document->GetRootObject(), document->material);
    EXPECT_EQ(GetOpenDocuments().Head(), document);
    ASSERT_EQ(document->GetViews().size(), 1u);
    CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(ViewOf(*document));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(100, 100));
    EXPECT_EQ(ViewOf(*document)->GetWindowKind(), 5);
    EXPECT_EQ(ViewOf(*document)->renderInfo->GetDocumentKind(), 5);
}

TEST_F(MaterialWindowTest, OpeningAMaterialFileListsItAndAFileThatIsNoneOpensNothing) {
    const std::filesystem::path copy = scratch / "Marble.mat";
    std::filesystem::copy_file(ExamplePath("Marble.mat"), copy);
    auto* document =
        dynamic_cast<CMaterialDoc*>(GetMaterialDocTemplate()->OpenDocumentFile(copy.string()));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->material->GetParent(), folder);
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), copy.c_str());
    EXPECT_EQ(document->GetViews().size(), 1u);

    const std::filesystem::path bogus = scratch / "Bogus.mat";
    WriteWholeFile(bogus, "[MODEL]\r\n");
    EXPECT_EQ(GetMaterialDocTemplate()->OpenDocumentFile(bogus.string()), nullptr);
    EXPECT_EQ(document->material->GetNextSibling(), nullptr);
    EXPECT_EQ(GetOpenDocuments().Head(), document);
}

TEST_F(MaterialWindowTest, ThePreviewShowsTheMaterialsColourAtFrameOneAndStaysOnRepaint) {
    MaterialCache* material = folder->NewMaterial(false);
    MaterialNode* root = material->GetRootNode();
    root->GetOrCreateChannel()->SetItemKey(2, 1, 255);
    root->GetOrCreateChannel()->SetItemKey(0, 20, 255);
    root->ClearAnimatedFlags();
    auto* document = dynamic_cast<CMaterialDoc*>(material->OpenDocument());
    ASSERT_NE(document, nullptr);
    document->SetTime(20);
    CMaterialView* view = ViewOf(*document);
    view->DrawNow();
    EXPECT_EQ(ColoursShown(*view), std::set<QRgb>{0xff0000ffu});
    // The fill reaches one pixel past the client area in the view's buffer.
    auto* buffer = dynamic_cast<D3DGABuffer*>(view->displayBuffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Picture().Row(view->clientBottom)[view->clientRight], 0xff0000ffu);
    view->GetViewWindow()->repaint();
    EXPECT_EQ(ColoursShown(*view), std::set<QRgb>{0xff0000ffu});

    // A checker's pattern shows more than one colour.
    MaterialNode* checker = root->ChangeType(33026);
    checker->FirstChildNode()->GetOrCreateChannel()->SetItemKey(0, 1, 255);
    checker->ClearAnimatedFlags();
    view->renderInfo->horizontalScale = view->renderInfo->verticalScale = 0.5f;
    view->DrawNow();
    EXPECT_GT(ColoursShown(*view).size(), 1u);
}

// The example material is a checker of a light and a dark attribute, cells ten units wide whose
// centres lie on the view plane's whole tens: the window shows each cell centre in its
// attribute's colour, the light one where the cell indices add up to an odd number. A window
// made larger shows the pattern over all of it at once.
TEST_F(MaterialWindowTest, TheExampleMarbleShowsItsTwoAttributesInCellsAcrossTheWholeWindow) {
    const std::filesystem::path copy = scratch / "Marble.mat";
    std::filesystem::copy_file(ExamplePath("Marble.mat"), copy);
    auto* document =
        dynamic_cast<CMaterialDoc*>(GetMaterialDocTemplate()->OpenDocumentFile(copy.string()));
    ASSERT_NE(document, nullptr);
    CMaterialView* view = ViewOf(*document);
    CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view);
    QWidget* window = view->GetViewWindow();
    ASSERT_NE(frame, nullptr);
    frame->resize(frame->size() + QSize(200, 160) - window->size());
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(200, 160));

    const QImage& surface = view->GetViewWindow()->Surface();
    const QRgb light = qRgb(235, 230, 220), dark = qRgb(90, 96, 110);
    const int centreX = view->renderInfo->windowCenterX, centreY = view->renderInfo->windowCenterY;
    int cells[2] = {0, 0};
    for (int x = centreX % 10; x < surface.width(); x += 10)
        for (int y = centreY % 10; y < surface.height(); y += 10) {
            const int i = (x - centreX) / 10, j = (centreY - y) / 10;
            const bool odd = ((i + j) & 1) != 0;
            ++cells[odd];
            EXPECT_EQ(surface.pixel(x, y) | 0xff000000u, odd ? light : dark)
                << "cell " << i << ", " << j;
        }
    EXPECT_GE(cells[0], 100);
    EXPECT_GE(cells[1], 100);
    // Between the cells the checker's blur mixes the two; nothing of the window stays unshaded.
    const QColor black(Qt::black);
    int unshaded = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            unshaded += surface.pixelColor(x, y) == black;
    EXPECT_EQ(unshaded, 0);
}

TEST_F(MaterialWindowTest, EditAddsWindowsToOneDocumentThatClosesWithTheMaterial) {
    MaterialCache* material = folder->NewMaterial(false);
    CVeskDoc* first = material->OpenDocument();
    CVeskDoc* second = material->OpenDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetViews().size(), 2u);
    EXPECT_EQ(FindDocumentOfObject(material), first);

    material->SetName("Renamed");
    EXPECT_EQ(first->GetPathName(), "Renamed");

    CMaterialView* view = ViewOf(*dynamic_cast<CMaterialDoc*>(first));
    view->renderInfo->aspect = 1.5f;
    view->renderInfo->SetZoom(3);
    view->renderInfo->panX = 7;
    view->ZoomToFit();
    EXPECT_FLOAT_EQ(view->renderInfo->horizontalScale, 1);
    EXPECT_FLOAT_EQ(view->renderInfo->verticalScale, 1.5f);
    EXPECT_FLOAT_EQ(view->renderInfo->panX, 0);

    delete material;
    EXPECT_EQ(GetOpenDocuments().Head(), nullptr);
}

// The command ids of a menu and its pop-ups, in order.
void CollectCommands(const MenuTemplate& menu, std::vector<int>& ids) {
    for (const MenuItemTemplate& item : menu) {
        if (item.id != 0)
            ids.push_back(item.id);
        CollectCommands(item.popup, ids);
    }
}

// The material window's menu bar offers what the main window's does (New, Open and Exit, the
// bars, the windows, About), with the material's own Save, Save As and Create Icon, and Refresh
// first under View.
TEST(MaterialWindowMenuTest, HoldsTheMainMenusCommandsAndItsOwn) {
    const MenuTemplate* material = FindMenuResource(229);
    const MenuTemplate* mainMenu = FindMenuResource(kMainFrameResource);
    ASSERT_TRUE(material && mainMenu);
    std::vector<int> materialIds, mainIds;
    CollectCommands(*material, materialIds);
    CollectCommands(*mainMenu, mainIds);
    for (int id : mainIds)
        EXPECT_NE(std::find(materialIds.begin(), materialIds.end(), id), materialIds.end()) << id;
    for (int id : {kCommandFileSave, kCommandFileSaveAs, kCommandCreateIcon, kCommandRedraw})
        EXPECT_NE(std::find(materialIds.begin(), materialIds.end(), id), materialIds.end()) << id;
    std::vector<std::string> titles;
    for (const MenuItemTemplate& popup : *material)
        titles.push_back(popup.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Project", "&View", "&Tools", "&Window",
                                                "&Help"}));
    EXPECT_EQ((*material)[2].popup.front().id, kCommandRedraw);
}

} // namespace
