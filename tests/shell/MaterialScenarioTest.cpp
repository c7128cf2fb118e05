// A material made, edited, saved and reopened in the program's windows off screen.
#include "ModalScript.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"
#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "framework/ViewWindow.h"
#include "materials/CheckerNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CVeskEdit.h"
#include "shell/material/CMaterialView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace {

// Runs the whole program window with a scripted host and a test display driver, and takes
// materials from creation through editing to what ends up on screen, in the channel and on disk.
// Edits go through the property panel, which shows the project's current object, so a test sets
// that object and calls ShowObjectProperties before it touches a control. Dialog answers are
// scripted before the call that opens the dialog. Pictures and file bytes taken before the project
// is deleted are compared with those of the reopened one.
class MaterialScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallHostServices(&host);
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        // The driver is an optional so that it is built here, after the host and the app are
        // installed, and not together with the fixture's members.
        driver.emplace();
        FillDefaultSchemeItems();
        RegisterDocumentTemplates(templates);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        main->resize(1000, 700);
        main->show();
        // Qt gives keyboard focus to widgets of the active window, and the edits depend on focus
        // changes to hand over their text.
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override {
        // Asks for the current project instead of keeping a pointer, because a test may have
        // deleted its first project and opened another. The project goes while the templates, main
        // window and driver still exist.
        delete GetCurrentProject();
        ForgetDocumentTemplates();
        main.reset();
        driver.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
        InstallHostServices(nullptr);
    }
    QLineEdit* Edit(int id) {
        return qobject_cast<QLineEdit*>(main->PropertyPanel().Dialog().GetDlgItem(id));
    }
    // Null when the material has no document, when it has no view or more than one, or when the
    // view is of another type, so a non-null result also proves that exactly one window is open.
    static CMaterialView* OnlyViewOf(VeskObject* material) {
        CVeskDoc* document = FindDocumentOfObject(material);
        return document && document->GetViews().size() == 1
                   ? dynamic_cast<CMaterialView*>(document->GetViews()[0])
                   : nullptr;
    }
    // Draws, lets Qt handle pending events and takes a deep copy, so the picture stays as it was
    // after later drawing and after the window is gone.
    static QImage Shown(CMaterialView& view) {
        view.DrawNow();
        QApplication::processEvents();
        return view.GetViewWindow()->Surface().copy();
    }

    ShellHost host;
    CVeskApp app;
    std::optional<InstalledDisplayDriver> driver;
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> main;
    ScratchFolder scratch;
};

TEST_F(MaterialScenarioTest, AMaterialMadeEditedAndSavedReopensAsItWas) {
    Project* project = CreateProject("Project1");
    MaterialCacheContainer* folder = project->GetMaterialsFolder();
    ASSERT_EQ(folder->HandleCommand(32969, 0), 1);
    auto* material = static_cast<MaterialCache*>(folder->GetFirstChild());
    ASSERT_NE(OnlyViewOf(material), nullptr);

    ASSERT_EQ(material->GetRootNode()->HandleCommand(33026, 0), 1);
    // The command replaced the root node, so it is fetched again; a pointer taken before would
    // refer to the old attribute.
    auto* checker = static_cast<CheckerNode*>(material->GetRootNode());
    ASSERT_EQ(checker->GetTypeId(), kTypeCheckerNode);
    project->SetCurrentObject(checker);
    main->ShowObjectProperties();
    QLineEdit* scaleX = Edit(1248);
    scaleX->setFocus();
    scaleX->selectAll();
    QTest::keyClicks(scaleX, "15");
    // Moving the focus commits the 15; the keystrokes alone would leave the scale as it was.
    Edit(1249)->setFocus();
    EXPECT_FLOAT_EQ(checker->scale.x, 15);

    project->SetCurrentObject(checker->FirstChildNode());
    main->ShowObjectProperties();
    ModalScript script;
    script.Run([](QDialog& chooser) {
        auto& colours = dynamic_cast<QColorDialog&>(chooser);
        colours.setCurrentColor(QColor(200, 40, 0));
        colours.accept();
    });
    static_cast<QAbstractButton*>(main->PropertyPanel().Dialog().GetDlgItem(1243))->click();

    CMaterialView* view = OnlyViewOf(material);
    const QImage before = Shown(*view);
    // Collecting each distinct pixel value makes the check strict: a single blended pixel on a
    // cell border would add a third colour.
    std::set<QRgb> colours;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            colours.insert(before.pixel(x, y));
    // The picked colour and the other child's black, in cells of the typed scale.
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(200, 40, 0), qRgb(0, 0, 0)}));

    const std::string materialPath = (scratch / "Checker.mat").string();
    host.ScriptFileDialogAnswer(materialPath);
    ASSERT_TRUE(material->SaveFileAs());
    // These bytes are the reference for the last check, after the material has been reopened and
    // saved again.
    const std::string saved = ReadWholeFile(materialPath);
    const String projectPath((scratch / "Scene.prj").c_str());
    // The project gets its path and its HasFile flag directly, as no dialog answer is scripted for
    // its save.
    project->SetName(projectPath);
    project->SetFlags(ObjectFlags::HasFile);
    ASSERT_TRUE(project->SaveFile());
    // The window's record names the material's file.
    EXPECT_NE(ReadWholeFile(projectPath.CStr()).find("[MATERIALWINDOW]\r\nName=Checker.mat\r\n"),
              std::string::npos);
    // Deleting the project closes its documents too, so material, checker and view must not be
    // used from here on; before and saved are copies and stay valid.
    delete project;
    EXPECT_EQ(GetOpenDocuments().Head(), nullptr);

    // Opening the project reopens the window from its record.
    ASSERT_TRUE(OpenProjectFile(projectPath));
    project = GetCurrentProject();
    auto* reopened = static_cast<MaterialCache*>(project->GetMaterialsFolder()->GetFirstChild());
    ASSERT_NE(reopened, nullptr);
    CMaterialView* again = OnlyViewOf(reopened);
    ASSERT_NE(again, nullptr);
    // QImage equality covers size as well as pixels, so the window has to come back as large as it
    // was.
    EXPECT_TRUE(Shown(*again) == before);

    // Marked as modified before the save; otherwise equal bytes could just mean that the file had
    // not been written again.
    reopened->GetRootNode()->SetModified();
    ASSERT_TRUE(reopened->SaveFile());
    EXPECT_EQ(ReadWholeFile(materialPath), saved);
}

TEST_F(MaterialScenarioTest, ANewMaterialsFirstColourIsKeyedOnceAtTheFrameShown) {
    // A fresh program: no project and so no frame; then File > New > Model and File > New >
    // Material, each window taking the bars' commands as it comes.
    main->UpdateCommandUI();
    // An empty path asks the template for a new document. No project was created beforehand, yet
    // one must exist once these windows are open.
    ASSERT_NE(GetFigureDocTemplate()->OpenDocumentFile(""), nullptr);
    main->UpdateCommandUI();
    ASSERT_NE(GetMaterialDocTemplate()->OpenDocumentFile(""), nullptr);
    main->UpdateCommandUI();
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    auto* material = static_cast<MaterialCache*>(project->GetMaterialsFolder()->GetFirstChild());
    ASSERT_NE(material, nullptr);
    MaterialNode* attribute = material->GetRootNode();
    ASSERT_EQ(attribute->GetTypeId(), kTypeAttributeNode);

    project->SetCurrentObject(attribute);
    main->ShowObjectProperties();
    ModalScript script;
    script.Run([](QDialog& chooser) {
        auto& colours = dynamic_cast<QColorDialog&>(chooser);
        colours.setCurrentColor(QColor(0xff, 0x80, 0x00));
        colours.accept();
    });
    static_cast<QAbstractButton*>(main->PropertyPanel().Dialog().GetDlgItem(1243))->click();

    EXPECT_EQ(main->GetFrameBar().Edit().text(), "1");
    const float shown = main->GetCurrentFrameTime();
    // The bar's text and the frame time are checked separately, because the key is looked up by
    // the time and not by the text.
    EXPECT_EQ(shown, 1.0f);
    ASSERT_NE(attribute->GetChannel(), nullptr);
    // The chosen 0xff, 0x80, 0x00 should arrive as 255, 128 and 0 in items 0, 1 and 2. Whole
    // numbers this small are exact in a float, so plain equality is enough.
    const float red = 0xff, green = 0x80, blue = 0;
    for (auto [item, value] : {std::pair{0, red}, std::pair{1, green}, std::pair{2, blue}}) {
        ChannelItem* keyed = attribute->GetChannel()->FindItem(item);
        ASSERT_NE(keyed, nullptr) << item;
        // With a count of one and a key found at the shown frame, no stray key can sit at another
        // frame. KeyOf-style value reading would miss that, since a value holds beyond its key.
        EXPECT_EQ(keyed->GetKeyCount(), 1) << item;
        const ChannelKey* key = keyed->FindKeyAt(shown);
        ASSERT_NE(key, nullptr) << item;
        EXPECT_EQ(key->value, value) << item;
    }
}

} // namespace
