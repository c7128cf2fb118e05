// The file names of the File pages and the "Shortcut To:" fields on the real property panel off
// screen: a path too long for its control loses its leading folders to "..." until it fits,
// and one that fits is shown whole.
#include "TestSupport.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/ui/core/CommandIds.h"
#include "app/ui/core/ShellWorkspace.h"
#include "app/ui/frame/CMainFrame.h"
#include "app/ui/frame/CPropertyBar.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Deep enough that no page is wide enough for it.
const std::string kDeepFolder = "/home/animator/the first folder with a long name/the second "
                                "folder with a long name/the third folder with a long name/";

// Measures how file names fit their controls on a live property panel. The fixture shows a main
// window of fixed size over a new project; the test fills that project with objects named by deep
// paths and passes each to Shown, which selects the object, turns to one of its pages and returns
// a control's text with its overflow in pixels. Shown works through the window and project that
// SetUp creates, so it is of use only between SetUp and TearDown.
class PathFieldsTest : public ::testing::Test {
protected:
    // Services and app are installed before the frame and project are created. If LoadFrame fails,
    // the assertion leaves SetUp at once with `project` still null, and the test body is not run.
    void SetUp() override {
        FreshHost();
        InstallHostServices(&host);
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        // Overflow is measured against the widths this size gives the controls, so changing it
        // changes how much of each path fits.
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main.get());
        project = CreateProject("Project1");
    }
    void TearDown() override {
        // Undoes SetUp backwards: the project goes while its window, app and host still exist, and
        // the window goes before the app is uninstalled.
        delete GetCurrentProject();
        main.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
        InstallHostServices(nullptr);
    }
    // The text the object's page `dialogId` shows in `controlId`, and its width there.
    std::pair<QString, int> Shown(VeskObject* object, int dialogId, int controlId) {
        project->SetCurrentObject(object);
        main->ShowObjectProperties();
        // A page's index in this table serves as its tab's index. An id the object lacks leaves
        // the tab alone, and the check after the loop reports it.
        const PropertyPageEntry* pages = object->GetPropertyPages();
        for (int index = 0; index < object->GetPropertyPageCount(); ++index)
            if (pages[index].dialogId == dialogId)
                main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        EXPECT_EQ(GetPropertyDialog().ShownPageId(), dialogId);
        QWidget* control = main->PropertyPanel().Dialog().GetDlgItem(controlId);
        QString text;
        // A missing control gives null from both casts, so it ends in the failure below; the later
        // null tests keep the measuring from dereferencing it.
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            text = edit->text();
        else
            ADD_FAILURE() << "no text control " << controlId;
        const int room = control ? control->contentsRect().width() : 0;
        // The second value is text width less room: 250 pixels of text in a room of 200 gives 50,
        // while zero or less means it fits.
        return {text, control ? control->fontMetrics().horizontalAdvance(text) - room : 0};
    }

    ShellHost host;
    CVeskApp app;
    std::unique_ptr<CMainFrame> main;
    Project* project = nullptr;
};

TEST_F(PathFieldsTest, ALongPathLosesItsLeadingFoldersAndAShortOneShowsWhole) {
    FigureCache* model = project->GetObjectsFolder()->NewModel(false);
    ASSERT_NE(model, nullptr);
    model->SetName(String((kDeepFolder + "Walker.mdl").c_str()));
    auto* scene = new Chor;
    scene->SetName(String((kDeepFolder + "Stage.cho").c_str()));
    project->AppendChild(scene);
    Figure* figure = Figure::FigureFromCache(model, scene, true);
    Camera* camera = scene->NewCamera();
    ASSERT_TRUE(figure && camera && camera->cache);
    // The path is set on the camera's cache, not on the camera itself.
    camera->cache->SetName(String((kDeepFolder + "Lens.cam").c_str()));
    MaterialCache* material = project->GetMaterialsFolder()->NewMaterial(false);
    ASSERT_NE(material, nullptr);
    material->SetName(String((kDeepFolder + "Marble.mat").c_str()));
    Material* shortcut = Material::ConstructShortcut(material, nullptr);
    ASSERT_NE(shortcut, nullptr);
    project->AppendChild(shortcut);
    ActionCache* action = project->GetActionsFolder()->NewActionCache(false);
    ASSERT_NE(action, nullptr);
    action->SetName(String((kDeepFolder + "Walk.act").c_str()));

    // Objects with a file name of their own show it in control 1161 of page 208; the figure,
    // camera and shortcut show their cache's name in control 1180, each on a different page.
    const struct {
        VeskObject* object;
        int page;
        int control;
        const char* fileName;
    } fields[] = {{model, 208, 1161, "Walker.mdl"},    {figure, 210, 1180, "Walker.mdl"},
                  {scene, 208, 1161, "Stage.cho"},     {camera, 1556, 1180, "Lens.cam"},
                  {material, 208, 1161, "Marble.mat"}, {shortcut, 250, 1180, "Marble.mat"},
                  {action, 208, 1161, "Walk.act"}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.fileName);
        const auto [text, overflow] = Shown(field.object, field.page, field.control);
        // The cut comes after the first folder: "/home/.../Walker.mdl" would pass all four checks,
        // whereas the whole path fails for want of dots.
        EXPECT_TRUE(text.startsWith("/home/")) << text.toStdString();
        EXPECT_TRUE(text.contains("...")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString("/") + field.fileName)) << text.toStdString();
        EXPECT_LE(overflow, 0) << text.toStdString();
    }

    // Only the material is renamed, so the shortcut's page must take its text from the material.
    material->SetName("/tmp/Marble.mat");
    EXPECT_EQ(Shown(material, 208, 1161).first, "/tmp/Marble.mat");
    EXPECT_EQ(Shown(shortcut, 250, 1180).first, "/tmp/Marble.mat");
}

} // namespace
