// The whole application off screen with a settings file of its own: start-up with a project on
// the command line, the caption and the tree, what closing and shut-down write, the next start's
// reopening (not with Shift held), the questions of a modified project, a display that cannot
// start, and the recent-project and Open commands.
#include "ModalScript.h"
#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "app/OptionSettings.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "display/DisplayDeviceSource.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/IniProfile.h"
#include "framework/ViewWindow.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/Profile.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kStudio = ExamplePath("Studio.prj");
constexpr const char* kDriverFailed =
    "Graphics assistance initialization failed.\nTry a different driver or screen resolution.";

// A display whose primary driver cannot be opened.
struct BrokenDisplay : DisplayDeviceSource {
    DeviceResult EnumerateSecondaryDrivers(std::vector<SecondaryDisplayDriver>&) override {
        return kDeviceOk;
    }
    DeviceResult OpenPrimaryDriver() override { return kDeviceFailed; }
    DeviceResult OpenDirect3D() override { return kDeviceFailed; }
    DeviceResult EnumerateDevices(std::vector<DeviceDescription>&) override { return kDeviceOk; }
    int DisplayBitsPerPixel() override { return 32; }
    DeviceResult SetNormalCooperativeLevel() override { return kDeviceOk; }
    DeviceResult CreatePrimarySurface() override { return kDeviceFailed; }
};

class ApplicationTest : public ::testing::Test {
protected:
    // One run of the program up to its window: the caller closes the window and ends the run.
    struct Run {
        DesktopHost host;
        std::unique_ptr<COstrelApp> app;
    };

    std::unique_ptr<Run> Start(const std::string& document = "", bool shiftHeld = false,
                               COstrelApp::StartOptions options = {}) {
        auto run = std::make_unique<Run>();
        run->host.ScriptKeyState(shiftHeld, false, false, false, false);
        run->host.SetAnswerNoToEverything(answerEveryMessage);
        run->app = std::make_unique<COstrelApp>(run->host);
        options.profilePath = ProfilePath();
        WithoutTipAtStartUp(options.profilePath);
        options.document = document;
        EXPECT_TRUE(run->app->InitInstance(options));
        return run;
    }
    // Messages are recorded and answered without a box.
    bool answerEveryMessage = false;

    // Closes the window as the user does; false when it stayed open.
    static bool Close(Run& run) { return run.app->MainFrame()->close(); }
    static void End(std::unique_ptr<Run> run) {
        run->app->ExitInstance();
        run.reset();
    }

    QString ProfilePath() const {
        return QString::fromStdString((folder / "profile.ini").string());
    }
    // What the settings file holds after a run.
    std::optional<std::string> Stored(const char* section, const char* entry) {
        IniProfile profile(ProfilePath());
        return profile.ReadText(section, entry);
    }
    void Store(const char* section, const char* entry, const std::string& value) {
        IniProfile profile(ProfilePath());
        profile.WriteText(section, entry, value);
    }

    ScratchFolder folder;
};

TEST_F(ApplicationTest, TheCommandLinesProjectOpensAndClosingRecordsWhatTheNextStartNeeds) {
    // A name relative to the folder the program started in.
    const std::string relative = fs::relative(kStudio).string();
    ASSERT_TRUE(fs::path(relative).is_relative());
    auto run = Start(relative);
    EXPECT_EQ(run->app->MainFrame()->windowTitle().toStdString(), "Vesk 3D Animation - Studio");
    // Loading said what it read, then left the pane to the help prompt.
    EXPECT_EQ(run->app->MainFrame()->StatusBar().GetPaneText(0), "For Help, press F1");
    ASSERT_NE(GetCurrentProject(), nullptr);
    QTreeWidget& tree = *run->host.TreeControl();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "Studio");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 4); // Materials, Objects, Actions, Stage
    // Choosing an item makes its object current; folding one is kept with its object.
    QTreeWidgetItem* objects = tree.topLevelItem(0)->child(1);
    ASSERT_EQ(objects->text(0).toStdString(), "Objects");
    tree.setCurrentItem(objects->child(0));
    ASSERT_NE(GetCurrentProject()->GetCurrentObject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetCurrentObject()->GetTitle().CStr()), "Camera1");
    VeskObject* folder = GetCurrentProject()->GetObjectsFolder();
    EXPECT_TRUE(folder->HasFlags(ObjectFlags::Expanded)); // as the file says
    objects->setExpanded(false);
    EXPECT_FALSE(folder->HasFlags(ObjectFlags::Expanded));
    objects->setExpanded(true);
    EXPECT_TRUE(folder->HasFlags(ObjectFlags::Expanded));

    ASSERT_TRUE(Close(*run)); // nothing changed: nothing is asked
    EXPECT_EQ(GetCurrentProject(), nullptr);
    End(std::move(run));

    EXPECT_EQ(Stored("General", "Last Project"), fs::canonical(kStudio).string());
    EXPECT_EQ(Stored("Recent Project List", "Project1"), fs::canonical(kStudio).string());
    EXPECT_FALSE(Stored("General", "Bar Layout").value_or("").empty());
    EXPECT_EQ(Stored("General", "Workbook Mode"), "1");
    const std::string placement = Stored("Settings", "WindowPos").value_or("");
    EXPECT_EQ(std::count(placement.begin(), placement.end(), ','), 9) << placement;
    const std::pair<const char*, const char*> preferences[] = {
        {"General", "Key Mode"},
        {"General", "Key Translate"},
        {"General", "Key Scale"},
        {"General", "Key Rotate"},
        {"General", "Key Muscle"},
        {"General", "Reload Last Project At Startup"},
        {"General", "Snap To Grid"},
        {"General", "Show Bias Handles"},
        {"General", "Limit Max Memory"},
        {"General", "TV Safe"},
        {"General", "Title Safe"},
        {"General", "Interrupt Drawing"},
        {"General", "Interrupt Limit"},
        {"General", "Memory Limit"},
        {"Bound Render", "Anti-Alias"},
        {"Bound Render", "Strobe Passes"},
        {"D3D Render", "Subdivisions"},
        {"AVI", "Handler"},
        {"AVI", "Quality"},
        {"Action Document Prefs", "Capture Rate"},
        {"Action Document Prefs", "Capture Driver"},
        {"Action Document Prefs", "Grid"},
        {"Action Document Prefs", "Grid Spacing"},
        {"Action Document Prefs", "Display Markers"},
        {"Skeletal Channel", "Global Angles"},
        {"Skeletal Channel", "Global Translate"},
        {"Skeletal Channel", "Rotate Type"},
    };
    for (const auto& [section, entry] : preferences)
        EXPECT_TRUE(Stored(section, entry)) << section << " / " << entry;
}

TEST_F(ApplicationTest, TheNextStartReopensTheLastProjectButNotWithShiftHeld) {
    const std::string studio = fs::canonical(kStudio).string();
    Store("General", "Last Project", studio);

    auto run = Start("", true); // Shift held at start: the entry stays, nothing opens
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_EQ(Profile().ReadText("General", "Last Project"), studio);
    EXPECT_EQ(run->app->MainFrame()->windowTitle().toStdString(), "Vesk 3D Animation");
    ASSERT_TRUE(Close(*run));
    End(std::move(run));
    EXPECT_EQ(Stored("General", "Last Project"), ""); // closed with no project

    Store("General", "Last Project", studio);
    run = Start();
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetName().CStr()), studio);
    // Deleted before the project opened: a run that ends without closing reopens nothing.
    EXPECT_EQ(Profile().ReadText("General", "Last Project"), std::nullopt);
    ASSERT_TRUE(Close(*run));
    End(std::move(run));
    EXPECT_EQ(Stored("General", "Last Project"), studio);

    Store("General", "Reload Last Project At Startup", "OFF");
    run = Start();
    EXPECT_EQ(GetCurrentProject(), nullptr);
    End(std::move(run));
}

// A project whose name is not UTF-8 is reopened by its bytes; one that is gone, or one that was
// never saved, is passed over without a word.
TEST_F(ApplicationTest, TheLastProjectIsFoundByItsBytesAndAMissingOrUnsavedOneIsPassedOver) {
    const fs::path project = folder / "Caf\xe9.prj";
    fs::copy_file(TestDataPath("app/ModelWithLightCameraNullBones.prj"), project);
    answerEveryMessage = true;
    Store("General", "Last Project", project.string());
    auto run = Start();
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetName().CStr()), project.string());
    EXPECT_TRUE(run->host.MessagesShown().empty());
    ASSERT_TRUE(Close(*run));
    End(std::move(run));
    EXPECT_EQ(Stored("General", "Last Project"), project.string());

    fs::remove(project);
    run = Start();
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_TRUE(run->host.MessagesShown().empty());
    // A new project, changed and left unsaved: No to its question.
    ASSERT_NE(CurrentOrNewProject(), nullptr);
    GetCurrentProject()->GetObjectsFolder()->SetModified();
    ASSERT_TRUE(Close(*run));
    EXPECT_EQ(run->host.MessagesShown(), std::vector<std::string>{"Save changes to Project1?"});
    End(std::move(run));
    EXPECT_EQ(Stored("General", "Last Project"), "");

    run = Start();
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_TRUE(run->host.MessagesShown().empty());
    End(std::move(run));
}

TEST_F(ApplicationTest, TheActionPageShowsTheStoredActionPreferencesAndExitStoresItsEdits) {
    Store("Action Document Prefs", "Grid Spacing", "0.25");
    Store("Action Document Prefs", "Capture Rate", "29.97");
    Store("Action Document Prefs", "Display Markers", "off");
    Store("Skeletal Channel", "Rotate Type", "euler");
    auto run = Start();
    ActionPageValues values = ReadActionSettings();
    EXPECT_EQ(values.gridSpacing, 0.25f);
    EXPECT_EQ(values.captureRate, 29u);
    EXPECT_EQ(values.displayMarkers, 0);
    EXPECT_EQ(values.gridOn, 1);
    values.gridOn = 0;
    values.captureDriver = "UltraTrak";
    ApplyActionSettings(values);
    End(std::move(run));
    EXPECT_EQ(Stored("Action Document Prefs", "Grid"), "OFF");
    EXPECT_EQ(Stored("Action Document Prefs", "Grid Spacing"), "0.25");
    EXPECT_EQ(Stored("Action Document Prefs", "Capture Rate"), "29");
    EXPECT_EQ(Stored("Action Document Prefs", "Capture Driver"), "UltraTrak");
    EXPECT_EQ(Stored("Skeletal Channel", "Rotate Type"), "Euler");
}

TEST_F(ApplicationTest, SevenTemplatesInTheirOrderAndTheSchemeFromTheSettings) {
    Store("Scheme", "Background Color", "1193046"); // 0x123456
    Store("Scheme", "Grid Size", "3");
    auto run = Start();
    std::vector<int> ids;
    for (const auto& docTemplate : run->app->Templates().Templates())
        ids.push_back(docTemplate->GetResourceId());
    EXPECT_EQ(ids, (std::vector<int>{131, 107, 145, 229, 111, 400, 401}));
    const std::pair<CDocTemplate*, const char*> kinds[] = {
        {GetChorDocTemplate(), ".CHO"},    {GetFigureDocTemplate(), ".MDL"},
        {GetActionDocTemplate(), ".ACT"},  {GetMaterialDocTemplate(), ".MAT"},
        {GetProjectDocTemplate(), ".PRJ"}, {GetPoseDocTemplate(), ".POS"},
        {GetChannelDocTemplate(), ".CHN"},
    };
    for (const auto& [docTemplate, extension] : kinds) {
        ASSERT_NE(docTemplate, nullptr) << extension;
        EXPECT_EQ(docTemplate->GetDocString(CDocTemplate::filterExt), extension);
    }
    EXPECT_EQ(GetProjectDocTemplate()->GetDocString(CDocTemplate::fileNewName), "");
    EXPECT_EQ(GetFigureDocTemplate()->GetDocString(CDocTemplate::filterName),
              "Model Files (*.mdl)");
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0x123456u);
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].size, 3);
    EXPECT_EQ(SchemeItemTable()[kSchemeControlPoints].size, 1); // not stored: its default
    End(std::move(run));
    EXPECT_EQ(GetFigureDocTemplate(), nullptr); // gone with the application
}

TEST_F(ApplicationTest, AModelOnTheCommandLineOpensAndThenTheLastProject) {
    const std::string studio = fs::canonical(kStudio).string();
    Store("General", "Last Project", studio);
    std::unique_ptr<Run> run;
    {
        ModalScript script; // nothing is asked: the reopening replaces the model's new project
        run = Start(ExamplePath("Box.mdl").string());
    }
    const auto& texts = run->host.StatusTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Loading [") == 0 && text.find("Box") != std::string::npos;
    })) << "the model was not read first";
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetName().CStr()), studio);
    Close(*run);
    End(std::move(run));
}

TEST_F(ApplicationTest, TheStoredPlacementPutsTheWindowBackAndABrokenLayoutIsDropped) {
    // A placement that the screen holds whole.
    Store("Settings", "WindowPos", "0,1,-1,-1,-1,-1,40,30,640,480");
    Store("General", "Bar Layout", "bm90IGEgbGF5b3V0"); // not a layout: the bars' own places
    answerEveryMessage = true;
    auto run = Start();
    EXPECT_TRUE(run->host.MessagesShown().empty());
    // Until closing stores the layout the bars have then.
    EXPECT_EQ(Profile().ReadText("General", "Bar Layout"), "bm90IGEgbGF5b3V0");
    EXPECT_EQ(run->app->MainFrame()->geometry(), QRect(40, 30, 600, 450));
    EXPECT_TRUE(run->app->MainFrame()->ProjectWorkspaceBar().isVisible());
    EXPECT_FALSE(run->app->MainFrame()->isMaximized());
    ASSERT_TRUE(Close(*run));
    End(std::move(run));
    EXPECT_NE(Stored("General", "Bar Layout").value_or("bm90IGEgbGF5b3V0"), "bm90IGEgbGF5b3V0");
    const std::string stored = Stored("Settings", "WindowPos").value_or("");
    EXPECT_TRUE(QString::fromStdString(stored).startsWith("0,1,")) << stored;
    EXPECT_TRUE(QString::fromStdString(stored).endsWith(",40,30,640,480")) << stored;

    Store("Settings", "WindowPos", "2,3,-1,-1,-1,-1,40,30,840,630");
    run = Start();
    EXPECT_TRUE(run->app->MainFrame()->isMaximized());
    End(std::move(run));

    // A rectangle whose width does not fit the numbers leaves the window's own size.
    Store("Settings", "WindowPos", "0,1,0,0,0,0,-2147483648,0,2147483647,600");
    run = Start();
    EXPECT_GT(run->app->MainFrame()->width(), 0);
    End(std::move(run));
}

// A settings file as the program writes it whose bar layout a hand left with an unclosed quote:
// the bars take their default places without a word, every other setting is read, and nothing
// is written at start-up; closing keeps every value it does not store itself.
TEST_F(ApplicationTest, ADamagedValueOfTheSettingsFileLeavesEveryOtherAsItWas) {
    const fs::path profile = folder / "profile.ini";
    std::string text = ReadWholeFile(TestDataPath("app/FullProfile.ini"));
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("Bar%20Layout=\"", "Bar%20Layout=\"\"");
    replace("StartUp=0", "StartUp=1");
    replace("Reload%20Last%20Project%20At%20Startup=ON",
            "Reload%20Last%20Project%20At%20Startup=OFF");
    WriteWholeFile(profile, text);
    WriteWholeFile(folder / "whole.ini", ReadWholeFile(TestDataPath("app/FullProfile.ini")));
    IniProfile whole(QString::fromStdString((folder / "whole.ini").string()));

    answerEveryMessage = true;
    auto run = Start();
    EXPECT_TRUE(run->host.MessagesShown().empty());
    EXPECT_EQ(ReadWholeFile(profile), text);
    // The stored window is larger than the test's screen: it comes back filling its free area.
    CMainFrame& frame = *run->app->MainFrame();
    const QRect free = frame.screen()->availableGeometry();
    EXPECT_EQ(frame.frameGeometry().topLeft(), free.topLeft());
    EXPECT_GE(frame.frameGeometry().width(), free.width());
    EXPECT_FALSE(run->app->MainFrame()->IsWorkbookMode());
    EXPECT_EQ(GetApp().GetKeyMode(), kKeyModeBranch);
    ASSERT_TRUE(Close(*run));
    End(std::move(run));

    const std::pair<const char*, const char*> kept[] = {
        {"Libraries", "Library #1:File Name"},
        {"Libraries", "Library #2:File Name"},
        {"Libraries", "Number of Libraries"},
        {"Recent Project List", "Project2"},
        {"Recent File List", "File2"},
        {"Files", "Last 'PRJ' Name"},
        {"Scheme", "Manipulators Color"},
        {"Scheme", "Grid Size"},
        {"AVI", "Handler"},
        {"Figure Document Prefs", "Lathe Precision"},
        {"General", "Memory Limit"},
        {"Tip", "TimeStamp"},
    };
    for (const auto& [section, entry] : kept) {
        ASSERT_TRUE(whole.ReadText(section, entry)) << entry;
        EXPECT_EQ(Stored(section, entry), whole.ReadText(section, entry)) << entry;
    }
}

// A model or material file opened at start-up into the project made for it, a project, one
// whose embedded action holds keys, one with the embedded choreography "New Choreography" made
// (its camera and light keyed), one with an action of muscle keys, and one whose choreography
// places a model kept in another folder, and one whose choreography of its own file places a
// model with a dope sheet, each with a window open: nothing is edited, so nothing
// is marked and closing asks nothing.
TEST_F(ApplicationTest, AFileJustOpenedMarksNothingAndClosesWithoutAQuestion) {
    for (const fs::path& file :
         {ExamplePath("Box.mdl"), ExamplePath("Marble.mat"), kStudio,
          TestDataPath("choreography/Keyed.prj"), TestDataPath("app/reopen/NewChoreography.prj"),
          TestDataPath("app/reopen/MuscleAction.prj"), TestDataPath("app/reopen/LibraryModel.prj"),
          TestDataPath("app/reopen/DopeSheet/Studio.prj")}) {
        SCOPED_TRACE(file.filename().string());
        // Each as the first run: no last project to reopen.
        fs::remove(ProfilePath().toStdString());
        auto run = Start(file.string());
        ASSERT_NE(GetCurrentProject(), nullptr);
        EXPECT_FALSE(GetCurrentProject()->IsSubtreeModified());
        const std::string caption = run->app->MainFrame()->windowTitle().toStdString();
        EXPECT_EQ(caption.find(" *"), std::string::npos) << caption;
        {
            ModalScript script;
            EXPECT_TRUE(Close(*run));
            EXPECT_TRUE(script.Shown().isEmpty()) << script.Shown().join("; ").toStdString();
        }
        End(std::move(run));
    }
}

// With the workbook off a new document window opens over most of the document area, its model
// fitted to its view as a new view fits it (a new choreography's zoom taken from its size), and
// keeps that view when Window > Tile arranges it;
// a window opened in the workbook keeps such a size for when the workbook is turned off.
TEST_F(ApplicationTest, ADocumentWindowOpensAtAUsableSizeWithItsModelFitted) {
    for (const bool workbook : {false, true}) {
        SCOPED_TRACE(workbook ? "workbook" : "overlapping windows");
        Store("General", "Workbook Mode", workbook ? "1" : "0");
        answerEveryMessage = true;
        auto run = Start();
        CMainFrame& main = *run->app->MainFrame();
        main.resize(1280, 800);
        QCoreApplication::processEvents();
        run->app->OpenDocumentFile(ExamplePath("Box.mdl").string());
        CMDIChildWnd* frame = main.MDIGetActive();
        ASSERT_NE(frame, nullptr);
        if (workbook) {
            main.SetWorkbookMode(false);
            QCoreApplication::processEvents();
        }
        const QSize area = main.MdiArea()->viewport()->size();
        EXPECT_GE(frame->width(), area.width() / 2) << frame->width() << " of " << area.width();
        EXPECT_GE(frame->height(), area.height() / 2) << frame->height() << " of " << area.height();
        auto* view = dynamic_cast<CVeskView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        const float opened = view->renderInfo->Zoom();
        EXPECT_GT(opened, 0);
        if (!workbook) {
            view->ZoomToFit();
            EXPECT_FLOAT_EQ(view->renderInfo->Zoom(), opened);
            // A new choreography's few objects take a zoom from the view's size.
            ASSERT_EQ(GetCurrentProject()->HandleCommand(kCommandNewChoreography, 0), 1);
            auto* scene = dynamic_cast<CVeskView*>(main.MDIGetActive()->GetActiveView());
            ASSERT_NE(scene, nullptr);
            EXPECT_GT(scene->renderInfo->Zoom(), 0);
            main.SendCommand(kCommandWindowTile);
            QCoreApplication::processEvents();
            EXPECT_FLOAT_EQ(view->renderInfo->Zoom(), opened);
            EXPECT_GT(scene->renderInfo->Zoom(), 0);
        }
        ASSERT_TRUE(Close(*run));
        End(std::move(run));
    }
}

// The document windows show the program's icon in their captions, as every window of it does:
// a blue disc under its spline.
TEST_F(ApplicationTest, DocumentWindowsShowTheProgramsIcon) {
    answerEveryMessage = true;
    auto run = Start(ExamplePath("Box.mdl").string());
    CMDIChildWnd* frame = run->app->MainFrame()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    const QImage shown = frame->windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(16, 20), QColor(0x2a, 0x5c, 0xb8));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(run->app->MainFrame()->windowIcon().cacheKey(), frame->windowIcon().cacheKey());
    ASSERT_TRUE(Close(*run));
    End(std::move(run));
}

TEST_F(ApplicationTest, AModifiedProjectMarksTheCaptionAndClosingAsksAboutIt) {
    auto run = Start(kStudio.string());
    GetCurrentProject()->GetObjectsFolder()->SetModified();
    EXPECT_EQ(run->app->MainFrame()->windowTitle().toStdString(), "Vesk 3D Animation - Studio *");
    {
        ModalScript script;
        script.Press(QMessageBox::Cancel);
        EXPECT_FALSE(Close(*run));
        EXPECT_NE(GetCurrentProject(), nullptr);
        script.Press(QMessageBox::No);
        EXPECT_TRUE(Close(*run));
        EXPECT_EQ(script.Shown(),
                  (QStringList{"Save changes to Studio?", "Save changes to Studio?"}));
    }
    EXPECT_EQ(GetCurrentProject(), nullptr);
    End(std::move(run));
    EXPECT_EQ(Stored("General", "Last Project"), fs::canonical(kStudio).string());
}

TEST_F(ApplicationTest,
       AModelWhoseImagesAreMissingKeepsItsMapsAndItsFileWhenClosingSavesTheProject) {
    // The project and a model from a folder of its own whose images are nowhere to be found.
    fs::create_directories(folder / "project");
    fs::create_directories(folder / "elsewhere");
    for (const fs::directory_entry& example : fs::directory_iterator(kStudio.parent_path()))
        if (example.path().stem() != "Labels" && example.path().stem() != "Label")
            fs::copy_file(example.path(), folder / "project" / example.path().filename());
    std::string text = ReadWholeFile(ExamplePath("Labels.mdl"));
    // The environment map and the rotoscope name a folder that is not there.
    const std::string missing = "Name=" + (folder / "missing" / "Label.tga").string();
    for (std::size_t at = text.find("Name=Label.tga", text.find("[PROJECTIONMAP]"));
         at != std::string::npos; at = text.find("Name=Label.tga", at + missing.size()))
        text.replace(at, std::strlen("Name=Label.tga"), missing);
    const fs::path model = folder / "elsewhere" / "Labels.mdl";
    WriteWholeFile(model, text);
    fs::last_write_time(model, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const fs::file_time_type stamp = fs::last_write_time(model);

    auto run = Start((folder / "project" / "Studio.prj").string());
    {
        ModalScript script;
        // Each name once to Locate File and once to the question; the load goes on with every
        // map kept.
        for (int name = 0; name < 2; ++name) {
            script.Cancel();
            script.Press(QMessageBox::Yes);
        }
        run->app->OpenDocumentFile(model.string());
        EXPECT_EQ(script.Shown().count("Continue loading?"), 2)
            << script.Shown().join(" | ").toStdString();
        VeskObject* labels =
            GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Labels", 14);
        ASSERT_NE(labels, nullptr);
        int maps = 0;
        for (VeskObject* child = labels->GetFirstChild(); child; child = child->GetNextSibling())
            maps += child->GetTypeId() == kTypeSurface || child->GetTypeId() == kTypeReflect ||
                    child->GetTypeId() == kTypeRotoscope;
        EXPECT_EQ(maps, 4);
        script.Press(QMessageBox::Yes);
        EXPECT_TRUE(Close(*run));
        EXPECT_EQ(script.Shown().back(), "Save changes to Studio?");
    }
    End(std::move(run));
    EXPECT_NE(ReadWholeFile(folder / "project" / "Studio.prj").find("Labels.mdl"),
              std::string::npos);
    EXPECT_EQ(ReadWholeFile(model), text);
    EXPECT_EQ(fs::last_write_time(model), stamp);
}

class PlainView : public CVeskView {
public:
    using CVeskView::CVeskView;
};

TEST_F(ApplicationTest, ADisplayThatCannotStartIsReportedAndViewsDrawError) {
    COstrelApp::StartOptions options;
    options.makeDriver = [] {
        return std::make_unique<D3DGADriver>(std::make_unique<BrokenDisplay>());
    };
    std::unique_ptr<Run> run;
    {
        ModalScript script;
        script.Press(QMessageBox::Ok);
        run = Start("", false, options); // start-up goes on
        EXPECT_EQ(script.Shown(), QStringList{kDriverFailed});
    }
    ASSERT_NE(GetApp().Driver, nullptr);

    PlainView view(new ModelRenderInfo);
    view.CreateViewWindow(nullptr);
    ViewWindow* window = view.GetViewWindow();
    window->resize(100, 60);
    window->show();
    EXPECT_FALSE(view.renderInfo->HasFlag(kRenderBufferReady));
    view.DrawView();
    const QImage& surface = window->Surface();
    const std::uint32_t background = SchemeItemTable()[kSchemeBackground].colour;
    const QColor backgroundColour(background & 0xff, (background >> 8) & 0xff,
                                  (background >> 16) & 0xff);
    int inked = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            inked += surface.pixelColor(x, y) != backgroundColour;
    EXPECT_GT(inked, 0) << "no \"Error\" was drawn";
    window->close();
    Close(*run);
    End(std::move(run));
}

TEST_F(ApplicationTest, RecentProjectsOpenFromTheirCommandsAndGoneFilesLeaveTheList) {
    const std::string studio = fs::canonical(kStudio).string();
    const std::string gone = (folder / "Gone.prj").string();
    Store("Recent Project List", "Project1", gone);
    Store("Recent Project List", "Project2", studio);
    auto run = Start();
    CMainFrame& frame = *run->app->MainFrame();
    EXPECT_TRUE(frame.Route().Update(kCommandRecentProjectFirst).enabled);
    // The Project menu lists both, numbered, as it opens.
    QAction* first = frame.GetMenu()->FindItem(kCommandRecentProjectFirst);
    ASSERT_NE(first, nullptr);
    auto* menu = qobject_cast<QMenu*>(first->associatedObjects().value(0));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    const auto at = items.indexOf(first);
    ASSERT_LT(at + 1, items.size());
    EXPECT_TRUE(first->text().startsWith("&1 ")) << first->text().toStdString();
    EXPECT_TRUE(first->text().endsWith("Gone.prj")) << first->text().toStdString();
    EXPECT_TRUE(items[at + 1]->text().startsWith("&2 ")) << items[at + 1]->text().toStdString();
    EXPECT_TRUE(items[at + 1]->text().endsWith("Studio.prj"));
    {
        ModalScript script;
        script.Cancel();               // not located
        script.Press(QMessageBox::Ok); // so it is no project file
        EXPECT_TRUE(frame.SendCommand(kCommandRecentProjectFirst));
    }
    EXPECT_EQ(GetCurrentProject(), nullptr);
    ASSERT_EQ(GetApp().RecentProjectList->GetCount(), 1);

    EXPECT_TRUE(frame.SendCommand(kCommandRecentProjectFirst));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetName().CStr()), studio);
    EXPECT_EQ(std::string(GetApp().RecentProjectList->GetEntry(0).CStr()), studio);
    Close(*run);
    End(std::move(run));
    EXPECT_EQ(Stored("Recent Project List", "Project1"), studio);
    EXPECT_EQ(Stored("Recent Project List", "Project2"), std::nullopt);
}

TEST_F(ApplicationTest, TheProjectTemplateSettlesTheCurrentProjectFirstAndMakesNoDocument) {
    auto run = Start(kStudio.string());
    Project* studio = GetCurrentProject();
    studio->GetObjectsFolder()->SetModified();
    {
        ModalScript script;
        script.Press(QMessageBox::Cancel);
        EXPECT_EQ(GetProjectDocTemplate()->OpenDocumentFile(""), nullptr);
        EXPECT_EQ(GetCurrentProject(), studio); // kept
        // The template asks, then New Project asks again as it does from its menu.
        script.Press(QMessageBox::No);
        script.Press(QMessageBox::No);
        EXPECT_EQ(GetProjectDocTemplate()->OpenDocumentFile(""), nullptr);
    }
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetName().CStr()), "Project1");
    EXPECT_EQ(run->app->MainFrame()->windowTitle().toStdString(), "Vesk 3D Animation - Project1");

    // File Open hands a project file to the same template.
    {
        ModalScript script;
        script.ChooseFile(QString::fromStdString(fs::canonical(kStudio).string()));
        EXPECT_TRUE(run->app->MainFrame()->SendCommand(57601));
    }
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetTitle().CStr()), "Studio");
    Close(*run);
    End(std::move(run));
}

TEST_F(ApplicationTest, AFileDroppedOnTheWindowOpensAndTheAboutBoxShowsTheTitle) {
    auto run = Start();
    CMainFrame& frame = *run->app->MainFrame();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(fs::canonical(kStudio).string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(std::string(GetCurrentProject()->GetTitle().CStr()), "Studio");
    {
        ModalScript script;
        script.Press(QMessageBox::Ok);
        // Look at the box before the script answers it: wide enough for its whole caption.
        int width = 0;
        int captionWidth = -1;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QFont bold = box->font();
                bold.setBold(true);
                width = box->width();
                captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            }
        });
        EXPECT_TRUE(frame.SendCommand(57664));
        ASSERT_EQ(script.Shown().size(), 1);
        EXPECT_TRUE(script.Shown()[0].startsWith("Vesk 3D Animation\nVersion "));
        EXPECT_GT(width,
                  captionWidth + 4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    Close(*run);
    End(std::move(run));
}

} // namespace
