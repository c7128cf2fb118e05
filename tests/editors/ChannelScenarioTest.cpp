// A channel of the example project keyed from the property panel of the program off screen,
// saved, and printed by the program at that frame.
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "animation/SkeletalChannelOptions.h"
#include "app/Project.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Takes one edit from the property panel to the printed report. SetUp copies the example into a
// scratch folder and starts the application on it; the test selects Lift's Lid, types values at
// one frame, saves, and runs the program on the saved file. The typed values are checked only in
// that printout, so a value must survive the panel, the save and the evaluation at the frame.
// ShowTab has to come before Type, which finds its field on the page now shown.
constexpr int kScenarioFrame = 15;

// Searches depth first and leaves out top itself. A child must match in both type and title; one
// that matches in title alone is still searched below. Null means nothing matched.
template <class Kind> Kind* FindKindBelow(VeskObject* top, const char* title) {
    for (VeskObject* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* found = dynamic_cast<Kind*>(child);
            found && child->GetName().GetTitle().Equals(String(title)))
            return found;
        if (Kind* deeper = FindKindBelow<Kind>(child, title))
            return deeper;
    }
    return nullptr;
}

class ChannelScenarioTest : public ::testing::Test {
protected:
    // The copy lets SaveFile write without touching the example. A failed ASSERT here skips the
    // test body, but TearDown still runs, hence its null checks.
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(ExamplePath("")))
            std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
        projectPath = (folder.Path() / "Studio.prj").string();
        host.ScriptKeyState(false, false, false, false, false);
        host.SetAnswerNoToEverything(true);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder.Path() / "profile.ini").string());
        options.automation = true;
        options.document = projectPath;
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 800);
        main->show();
        // Only widgets in the active window get keyboard focus, which Type relies on for setFocus
        // and Tab.
        QApplication::setActiveWindow(main);
    }
    void TearDown() override {
        // These flags live outside the fixture, so they are put back for whichever test runs next.
        SkeletalChannelPanelFlags() = SkeletalChannelOptions::Vector;
        if (main) {
            CloseAllDocuments();
            main->close();
        }
        if (app)
            app->ExitInstance();
    }
    void ShowTab(int index) {
        main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        QApplication::processEvents();
    }
    // Looked up on each call, since the controls present depend on the tab.
    QWidget* Control(int id) { return main->PropertyPanel().Dialog().GetDlgItem(id); }
    void Type(int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(Control(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        // With the old text selected, the typed text replaces it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab moves the focus away, which makes the line edit report that editing is finished.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    ScratchFolder folder;
    std::string projectPath;
    DesktopHost host;
    // Declared after host, from which it is built, so it is destroyed first.
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
};

TEST_F(ChannelScenarioTest, TheLidKeyedOnItsPagesIsSavedAndPrinted) {
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    auto* lift = FindKindBelow<ActionCache>(project, "Lift");
    ASSERT_NE(lift, nullptr);
    auto* lid =
        static_cast<SkeletalChannel*>(lift->FindChild(String("Lid"), SkeletalChannel::kTypeId));
    ASSERT_NE(lid, nullptr);
    project->SetCurrentObject(lid);
    host.Workspace().ShowObjectProperties(lid);
    QApplication::processEvents();
    // Set before typing, so that the values belong to the frame printed later.
    main->GetFrameBar().SetFrame(kScenarioFrame);
    ASSERT_EQ(main->PropertyPanel().TabCtrl().GetItemCount(), 4);

    ShowTab(1);
    ASSERT_EQ(GetPropertyDialog().ShownPageId(), 230);
    Type(1265, "2.5");
    Type(1267, "-4");
    ShowTab(3);
    ASSERT_EQ(GetPropertyDialog().ShownPageId(), 232);
    auto* spherical = qobject_cast<QAbstractButton*>(Control(1019));
    ASSERT_NE(spherical, nullptr);
    spherical->click();
    // As a direction, 90 and 0 come out as X 0, Y 1, Z 0; the 30 comes out as Roll.
    Type(1227, "90");
    Type(1228, "0");
    Type(1229, "30");
    ASSERT_TRUE(project->SaveFile());

    bool ok = false;
    const std::string report = RunProgram({std::string(VeskProgramFile()), "--print", "--frame",
                                           std::to_string(kScenarioFrame), projectPath},
                                          ok);
    ASSERT_TRUE(ok) << report;
    struct Printed {
        const char* item;
        float value;
    };
    const Printed expected[] = {{"X-Translate", 2.5f}, {"Z-Translate", -4}, {"X-Orient", 0},
                                {"Y-Orient", 1},       {"Z-Orient", 0},     {"Roll", 30}};
    for (const Printed& line : expected) {
        // Builds, for example, "Lift/Lid/X-Translate = "; the number is read from the text right
        // after it.
        const std::string start = std::string("Lift/Lid/") + line.item + " = ";
        const std::size_t at = report.find(start);
        ASSERT_NE(at, std::string::npos) << start << "\n" << report;
        std::istringstream number(report.substr(at + start.size()));
        float value = 0;
        number >> value;
        EXPECT_NEAR(value, line.value, 1e-4f) << start;
    }
}

} // namespace
